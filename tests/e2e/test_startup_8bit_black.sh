#!/usr/bin/env bash
# In 8 bits palette entry 0 is the mask colour, magenta. Start-up shows the
# loading picture on a black screen, and neither the loading before a match,
# the match, its pause, the way back to the menus, nor the demo's start shows
# a magenta pixel.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/match_lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings bpp=8 sound=0 music=0 aicount=3

# The loading picture's place, bottom right, and the rest of the screen as
# two boxes.
read -r lw lh < <(identify -format '%w %h\n' "$TARVO_DATA/gfx/other/loading.bmp")
loading_box="${lw}x${lh}+$((640 - lw))+$((480 - lh))"
above_box="640x$((480 - lh))+0+0"
left_box="$((640 - lw))x${lh}+0+$((480 - lh))"

non_black() {
    convert "$1" -crop "$2" +repage -fill white +opaque black \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Screenshots one after the other, each checked for magenta; LOADING_SHOWN
# counts those with the loading picture on an otherwise black screen.
LOADING_SHOWN=0
burst() {
    local i shot magenta
    for i in $(seq 1 "$2"); do
        e2e_shot "$1_$i"
        shot="$E2E_LAST_SHOT"
        magenta="$(shot_count_colour "$shot" 640x480+0+0 255,0,255)"
        [ "$magenta" = 0 ] || e2e_fail "$1: $magenta magenta pixels in shot $i"
        if [ "$(non_black "$shot" "$loading_box")" -gt 0 ] && [ "$(non_black "$shot" "$above_box")" = 0 ] \
            && [ "$(non_black "$shot" "$left_box")" = 0 ]; then
            LOADING_SHOWN=$((LOADING_SHOWN + 1))
        fi
    done
}

# Start-up shows the loading picture for a few tenths of a second only.
# A screenshot taken while the game library connects to the display makes
# its start fail now and then (about one start in a hundred, the same before
# any of the game's own code runs): such a start is tried again.
for attempt in 1 2 3 4; do
    E2E_START_DELAY=0 e2e_start
    burst startup 10
    e2e_log "start-up: loading picture on black in $LOADING_SHOWN shots"
    [ "$LOADING_SHOWN" = 0 ] || break
    if ! e2e_running; then
        e2e_wait_exit 1
        grep -q "Error initialising the game library" "$E2E_DIR/stderr.txt" ||
            e2e_fail "the game ended at start-up with status $E2E_STATUS"
        e2e_log "the game library did not start beside the screenshots; again"
        continue
    fi
    kill "$E2E_PID"
    wait "$E2E_PID" || true
    E2E_PID=""
done
[ "$LOADING_SHOWN" -gt 0 ] || e2e_fail "no screenshot caught the loading picture at start-up"
sleep 1
xdotool mousemove 320 240

e2e_key Return
sleep 0.5
e2e_key Down Down
xdotool key Return
burst match 8
hold_key p 0.3
burst pause 2
hold_key Return 0.3
hold_key Escape 0.4
burst leave 8

e2e_key Down Down Return
sleep 1
e2e_key Down
xdotool key Return
burst demo 8
e2e_key Down
sleep 1
e2e_exit_from_demo
e2e_log "ok"
