#!/usr/bin/env bash
# The game run by a normal user, leaving by EXIT, where a file beside the
# settings cannot be made or cannot replace them: a writable ~/.tarvo in a
# home the player may not write, and a ~/.tarvo bind-mounted from elsewhere (as
# containers do); or where a new file would lose what the old one has: an ACL
# that lets another user write. Each time the settings are written into the
# file that is there, with no message, no file left beside it, and status 0.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
[ "$(id -u)" = 0 ] || e2e_skip "needs root to run the game as another user"
unshare -m --propagation private true 2>/dev/null || e2e_skip "no private mount namespace here"

PLAYER=65534
chmod 0755 "$E2E_DIR"
chmod 0666 "$E2E_MESSAGES"
# A clamped opponent count shows that the file was written again.
e2e_write_settings sound=0 music=0 aicount=19
mv "$E2E_SETTINGS" "$E2E_DIR/expected.tarvo"

# run_as_player OUTSIDE: starts the game as the player; with OUTSIDE, that
# file is bind-mounted over ~/.tarvo in a mount namespace of the game's own.
run_as_player() {
    # shellcheck disable=SC2016
    (cd "$E2E_WORK" && exec unshare -m --propagation private sh -c \
        '[ -z "$1" ] || mount --bind "$1" "$HOME/.tarvo" || exit 9
         exec setpriv --reuid="$2" --regid="$2" --clear-groups timeout 120 "$0"' \
        "$TARVO_BIN" "$1" "$PLAYER" >"$E2E_DIR/stdout.txt" 2>"$E2E_DIR/stderr.txt") &
    E2E_PID=$!
    sleep 1
    xdotool mousemove 320 240
    e2e_exit_from_start
    e2e_expect_status 0
    e2e_expect_no_message
    leftover="$(find "$HOME" -maxdepth 1 -name '.tarvo?*' -print)"
    [ -z "$leftover" ] || e2e_fail "left beside the settings file: $leftover"
}

e2e_log "a writable file in a closed home"
e2e_write_settings sound=0 music=0 aicount=25
chown "$PLAYER:$PLAYER" "$E2E_SETTINGS"
run_as_player ""
cmp "$E2E_SETTINGS" "$E2E_DIR/expected.tarvo" || e2e_fail "the settings were not written"

e2e_log "a bind-mounted file"
e2e_write_settings sound=0 music=0 aicount=25
cp "$E2E_SETTINGS" "$E2E_DIR/outside.tarvo"
chown -R "$PLAYER:$PLAYER" "$HOME" "$E2E_DIR/outside.tarvo"
run_as_player "$E2E_DIR/outside.tarvo"
cmp "$E2E_DIR/outside.tarvo" "$E2E_DIR/expected.tarvo" || e2e_fail "the mounted file was not written"

e2e_log "a file another user may write by an ACL, in the player's own home"
command -v setfacl >/dev/null || e2e_skip "no setfacl (package acl)"
e2e_write_settings sound=0 music=0 aicount=25
chown -R "$PLAYER:$PLAYER" "$HOME"
chmod 0644 "$E2E_SETTINGS"
setfacl -m u:1234:rw "$E2E_SETTINGS" || e2e_skip "no ACLs on the file system under $HOME"
getfacl -n "$E2E_SETTINGS" >"$E2E_DIR/acl.before"
run_as_player ""
cmp "$E2E_SETTINGS" "$E2E_DIR/expected.tarvo" || e2e_fail "the settings were not written"
getfacl -n "$E2E_SETTINGS" | diff "$E2E_DIR/acl.before" - || e2e_fail "the ACL changed"
[ "$(stat -c %a "$E2E_SETTINGS")" = 664 ] || e2e_fail "the mode changed to $(stat -c %a "$E2E_SETTINGS")"
e2e_log "ok"
