#!/usr/bin/env bash
# An installed game started from another directory: every data file only in
# /usr/local/share/tarvo and none in the working directory. It starts, shows
# the menus, plays a match on a map of its own pictures and music and ends by
# EXIT without a single message. A picture missing from every place still
# gives a message for each place tried, in their order, then the game's own.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/match_lib.sh"
e2e_setup
e2e_need_data
[ ! -e /usr/share/tarvo ] || e2e_skip "/usr/share/tarvo holds data that would stand in for a missing file"
e2e_use_place

e2e_log "case: all data in the later place"
for d in gfx maps sfx; do
    ln -s "$TARVO_DATA/$d" "$E2E_PLACE/$d"
done
e2e_write_settings music=1 sound=1 menufading=0 mapnum=2
e2e_start
sleep 2
e2e_shot menu
match_start_killme
sleep 4
e2e_running || e2e_fail "the game ended in the match"
e2e_shot match
[ "$(shot_diff "$E2E_DIR/menu.png" "$E2E_DIR/match.png" 640x480+0+0)" -gt 50000 ] ||
    e2e_fail "no match on show"
match_escape
match_leave_game
e2e_wait_exit 30
e2e_expect_status 0
e2e_expect_no_message
e2e_expect_settings_lines 20

e2e_log "case: the menu picture in no place"
rm -rf "${E2E_PLACE:?}"/*
ln -s "$TARVO_DATA/maps" "$E2E_PLACE/maps"
ln -s "$TARVO_DATA/sfx" "$E2E_PLACE/sfx"
cp -rs "$(cd "$TARVO_DATA" && pwd)/gfx" "$E2E_PLACE/gfx"
rm "$E2E_PLACE/gfx/other/menu.jpg"
rm -f "$E2E_SETTINGS"
: >"$E2E_MESSAGES"
e2e_start
e2e_wait_exit 30
e2e_expect_status 1
expected="Error reading file gfx/other/menu.jpg
Error reading file /usr/local/share/tarvo/gfx/other/menu.jpg
Error reading file /usr/share/tarvo/gfx/other/menu.jpg
Missing file gfx/other/menu.jpg"
[ "$(sed '/^$/d' "$E2E_MESSAGES")" = "$expected" ] || e2e_fail "messages other than: $expected"
e2e_expect_no_settings
e2e_log "ok"
