#!/usr/bin/env bash
# Leaving by EXIT with the home on an NFSv4 server with ACLs, stood in for by a
# preloaded module (nfs_home.c): every file lists system.nfs4_acl. An ordinary
# settings file is replaced whole as on any home, and one with an ACL of the
# player's is written where it is, keeping the ACL; both with no message. With
# the server's disk full (a write past a file's end fails with ENOSPC) both
# stay byte for byte, a message says "No space left on device", no file is left
# beside them, and the game ends with status 0 all the same.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
PRELOAD="$TARVO_TESTBIN/nfs_home.so"
[ -f "$PRELOAD" ] || e2e_fail "no $PRELOAD"
LD_PRELOAD="$PRELOAD" python3 -c \
    'import os, sys; sys.exit("system.nfs4_acl" not in os.listxattr(sys.argv[1]))' "$HOME" ||
    e2e_fail "the module does not list system.nfs4_acl"

# What the game writes back: a clamped opponent count and the mouse value with
# its decimals, so that the new text is longer than the old one and a full
# disk refuses it past the old end.
e2e_write_settings sound=0 music=0 name=Pepa aicount=19
mv "$E2E_SETTINGS" "$E2E_DIR/expected.tarvo"
old_settings() {
    e2e_write_settings sound=0 music=0 name=Pepa aicount=25 mousesen=10
    cp "$E2E_SETTINGS" "$E2E_DIR/settings.before"
}

# run_on_nfs [full]: the game on that home, its disk full when asked; EXIT.
run_on_nfs() {
    E2E_ENV="LD_PRELOAD=$PRELOAD"
    [ "${1:-}" != full ] || E2E_ENV="$E2E_ENV NFS_HOME_FULL=$E2E_SETTINGS"
    : >"$E2E_MESSAGES"
    e2e_start
    e2e_exit_from_start
    e2e_expect_status 0
    leftover="$(find "$HOME" -maxdepth 1 -name '.tarvo?*' -print)"
    [ -z "$leftover" ] || e2e_fail "left beside the settings file: $leftover"
}

inode() {
    stat -c %i "$E2E_SETTINGS"
}

expect_no_room_message() {
    e2e_expect_message "Unable to open ini file for write!!"
    e2e_expect_message "$E2E_SETTINGS: No space left on device"
}

e2e_log "an ordinary file"
old_settings
before="$(inode)"
run_on_nfs
e2e_expect_no_message
cmp "$E2E_SETTINGS" "$E2E_DIR/expected.tarvo" || e2e_fail "the settings were not written"
[ "$(inode)" != "$before" ] || e2e_fail "the file was written in place, not replaced"

e2e_log "an ordinary file, the disk full"
old_settings
run_on_nfs full
expect_no_room_message
cmp "$E2E_SETTINGS" "$E2E_DIR/settings.before" || e2e_fail "the settings file changed"

command -v setfacl >/dev/null || e2e_skip "no setfacl (package acl)"
acl_settings() {
    old_settings
    setfacl -m u:65534:r "$E2E_SETTINGS" || e2e_skip "no ACLs on the file system under $HOME"
    getfacl -n "$E2E_SETTINGS" >"$E2E_DIR/acl.before"
}
expect_acl_kept() {
    getfacl -n "$E2E_SETTINGS" | diff "$E2E_DIR/acl.before" - || e2e_fail "the ACL changed"
    [ "$(inode)" = "$before" ] || e2e_fail "the file with the ACL was replaced"
}

e2e_log "a file with an ACL"
acl_settings
before="$(inode)"
run_on_nfs
e2e_expect_no_message
cmp "$E2E_SETTINGS" "$E2E_DIR/expected.tarvo" || e2e_fail "the settings were not written"
expect_acl_kept

e2e_log "a file with an ACL, the disk full"
acl_settings
before="$(inode)"
run_on_nfs full
expect_no_room_message
cmp "$E2E_SETTINGS" "$E2E_DIR/settings.before" || e2e_fail "the settings file changed"
expect_acl_kept
e2e_log "ok"
