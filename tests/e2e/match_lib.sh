# Helpers shared by the match and demo scripts: menu walks and picture checks.

# From the main menu (SINGLE PLAYER selected) into a KILL ME match.
match_start_killme() {
    e2e_key Return
    sleep 0.5
    e2e_key Down Down Return
}

# The same, each key sent once the menu it is meant for shows: a game slow
# to start would take them for other rows. The picture must be the whole
# 640x480 screen, as under the tests' Xvfb.
match_start_killme_shown() {
    menu_wait_screen main_menu title 180 $MENU_MAIN_ROWS
    e2e_key Return
    menu_wait_screen single_menu title 140 $MENU_SUB_ROWS
    e2e_key Down Down Return
}

# match_walk FROM KEY TURN...: holds KEY to walk and screenshots "walked",
# up to five times, running TURN before each later try: the start point is
# random and may face a wall or a map edge where the camera stands still.
# Sets MATCH_MOVED to the pixels changed since the screenshot FROM.
match_walk() {
    local before="$1" key="$2" attempt
    shift 2
    MATCH_MOVED=0
    for attempt in 1 2 3 4 5; do
        [ "$attempt" = 1 ] || "$@"
        hold_key "$key" 1.5
        sleep 0.3
        e2e_shot walked
        MATCH_MOVED="$(shot_diff "$before" "$E2E_DIR/walked.png" 640x400+0+0)"
        e2e_log "walking, attempt $attempt: $MATCH_MOVED pixels changed"
        [ "$MATCH_MOVED" -gt 20000 ] && return
        cp "$E2E_DIR/walked.png" "$E2E_DIR/walked_before.png"
        before="$E2E_DIR/walked_before.png"
    done
}

# From the single-player menu back to the main menu, EXIT, past the credits.
match_leave_game() {
    e2e_key Down Down Return
    sleep 0.5
    e2e_key Up Return
    sleep 1
    e2e_key space
}

# Pixels of the exact colour R,G,B inside WxH+X+Y of a screenshot.
shot_count_colour() {
    convert "$1" -crop "$2" +repage -fill black +opaque "rgb($3)" \
        -fill white -opaque "rgb($3)" -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Mean brightness 0..1000 of WxH+X+Y.
shot_brightness() {
    convert "$1" -crop "$2" +repage -colorspace gray -format '%[fx:int(mean*1000)]' info:
}

# Number of pixels that differ between two screenshots inside WxH+X+Y.
shot_diff() {
    local a="$E2E_DIR/diff_a.png" b="$E2E_DIR/diff_b.png"
    convert "$1" -crop "$3" +repage "$a"
    convert "$2" -crop "$3" +repage "$b"
    compare -metric AE "$a" "$b" null: 2>&1 || true
}

# Message lines on show: bands at y = 10 + 20 i holding the HUD text colour.
# A line of text has a few hundred such pixels; a lit or blended ground may
# hit the colour in a few.
shot_message_lines() {
    local i n=0
    for i in 0 1 2 3 4 5; do
        if [ "$(shot_count_colour "$1" "400x8+10+$((10 + 20 * i))" 200,255,0)" -ge 40 ]; then
            n=$((n + 1))
        fi
    done
    echo "$n"
}

# Holds a key for SECONDS: the match reads held keys once a frame, so a tap
# may fall between two reads.
hold_key() {
    e2e_running || e2e_fail "the game ended before holding $1"
    if [ -n "$E2E_INPUT" ]; then
        "$E2E_INPUT" hold "$1" "$2"
    else
        xdotool keydown "$1"
        sleep "$2"
        xdotool keyup "$1"
    fi
}

# Escape held past a frame end: the match fades out to the single-player menu.
match_escape() {
    hold_key Escape 0.4
    sleep 1.5
}
