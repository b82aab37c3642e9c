# Shared harness of the end-to-end tests: each test_*.sh sources this file,
# calls e2e_setup, arranges its data and settings, starts the real game under
# Xvfb and drives it with xdotool.
#
# Environment (CTest sets the first four; DISPLAY comes from the test command):
#   TARVO_BIN      the game binary
#   TARVO_DATA     the generated data tree (gfx/, maps/, sfx/)
#   TARVO_TESTBIN  the directory of the test programs
#   TARVO_SRC      the source tree
#   DISPLAY        the X display to run on
#   E2E_SHOTS_DIR  optional: screenshots are copied there as well
#   E2E_KEEP       optional: non-empty keeps the work directory
#   E2E_ENV        optional: NAME=value words added to the game's environment
#
# After e2e_setup:
#   E2E_DIR        the test's own directory under /tmp
#   E2E_WORK       the game's working directory (empty until data is put in)
#   HOME           $E2E_DIR/home, with an .asoundrc that sends sound to a file
#   E2E_SETTINGS   $HOME/.tarvo
#   E2E_MESSAGES   every message the game shows, one after the other
#   E2E_WAV        where the mixed sound is written
#   E2E_PLACE      after e2e_use_place: what the game sees as
#                  /usr/local/share/tarvo
#
# Typical use:
#   . "$(dirname "$0")/lib.sh"
#   e2e_setup
#   e2e_need_data
#   e2e_link_data
#   e2e_write_settings bpp=16
#   e2e_start
#   e2e_key Down Return
#   e2e_wait_exit 20
#   e2e_expect_status 0

set -euo pipefail

E2E_NAME="$(basename "${0%.sh}")"
E2E_PID=""
E2E_STATUS=""
E2E_LAST_SHOT=""
E2E_PLACE=""
E2E_PLACE_MODE=""
E2E_KEY_DELAY="${E2E_KEY_DELAY:-0.2}"
# Empty: keys and the pointer go through XTEST (xdotool). Else a function
# that takes "key NAME", "type TEXT" and "hold NAME SECONDS" and sends them
# the way a player's keyboard goes, and the pointer is left where it is.
E2E_INPUT=""

e2e_log() {
    echo "[$E2E_NAME] $*" >&2
}

# Shows what the game left behind and ends the test as failed.
e2e_fail() {
    e2e_log "FAIL: $*"
    if [ -n "${E2E_DIR:-}" ]; then
        local f
        for f in "$E2E_DIR/messages.txt" "$E2E_DIR/stdout.txt" "$E2E_DIR/stderr.txt"; do
            if [ -s "$f" ]; then
                e2e_log "--- $(basename "$f") ---"
                sed 's/^/    /' "$f" >&2
            fi
        done
    fi
    exit 1
}

e2e_skip() {
    echo "SKIP: [$E2E_NAME] $*"
    exit 0
}

# The last cleanup of a chain: a cleanup that runs before it (the EXIT trap
# of a lib or a test) hands the status on as the argument, since a bare
# (exit "$status") there ends the trap under set -e and skips the rest.
e2e_cleanup() {
    local status="${1:-$?}"
    if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
        kill "$E2E_PID" 2>/dev/null || true
        wait "$E2E_PID" 2>/dev/null || true
    fi
    if [ "$E2E_PLACE_MODE" = link ] && [ "$(readlink /usr/local/share/tarvo)" = "$E2E_PLACE" ]; then
        rm -f /usr/local/share/tarvo
    fi
    if [ -n "${E2E_DIR:-}" ] && [ -d "$E2E_DIR" ]; then
        if [ -n "${E2E_KEEP:-}" ]; then
            e2e_log "kept $E2E_DIR"
        else
            rm -rf "$E2E_DIR"
        fi
    fi
    exit "$status"
}

# e2e_end_group PGID: ends the process group that PGID leads (started with
# setsid) and waits until none of it runs, after 3 s by SIGKILL. Killing the
# leader alone leaves what it started: a session bus outlives its
# dbus-run-session. A zombie counts as ended: init may take seconds to reap it.
e2e_end_group() {
    local group="$1" tenths=0
    kill -- "-$group" 2>/dev/null || true
    wait "$group" 2>/dev/null || true
    while ps -e -o pgid=,stat= | awk -v g="$group" '$1 == g && $2 !~ /^Z/ { alive = 1 } END { exit !alive }'; do
        [ "$tenths" -ne 30 ] || kill -9 -- "-$group" 2>/dev/null || true
        [ "$tenths" -lt 50 ] || return 0
        sleep 0.1
        tenths=$((tenths + 1))
    done
}

# A held key counts once: with the server's autorepeat on, a release that comes
# past the repeat delay on a loaded machine would press the key again. A test
# that means a key to repeat says so by typing it again (xdotool key --repeat).
e2e_expect_no_autorepeat() {
    command -v xset >/dev/null || e2e_fail "no xset (package x11-xserver-utils)"
    xset q | grep -E 'auto repeat: +off' >/dev/null ||
        e2e_fail "the X server on $DISPLAY repeats held keys: start it with autorepeat off (Xvfb -r)"
}

# A fresh directory with its own HOME, an empty working directory and an
# xmessage stand-in first on PATH that records messages instead of showing them.
e2e_setup() {
    [ -n "${TARVO_BIN:-}" ] || e2e_fail "TARVO_BIN is not set"
    [ -x "$TARVO_BIN" ] || e2e_fail "TARVO_BIN $TARVO_BIN is not an executable"
    [ -n "${DISPLAY:-}" ] || e2e_fail "DISPLAY is not set"
    xdpyinfo >/dev/null 2>&1 || e2e_fail "no X server answers on $DISPLAY"
    e2e_expect_no_autorepeat

    E2E_DIR="$(mktemp -d "/tmp/tarvo_e2e_${E2E_NAME}.XXXXXX")"
    trap e2e_cleanup EXIT
    E2E_WORK="$E2E_DIR/work"
    E2E_MESSAGES="$E2E_DIR/messages.txt"
    E2E_WAV="$E2E_DIR/out.wav"
    mkdir -p "$E2E_WORK" "$E2E_DIR/home" "$E2E_DIR/bin"
    : >"$E2E_MESSAGES"

    export HOME="$E2E_DIR/home"
    E2E_SETTINGS="$HOME/.tarvo"
    cat >"$HOME/.asoundrc" <<EOF
pcm.!default {
  type file
  slave.pcm "null"
  file "$E2E_WAV"
  format "wav"
}
EOF

    cat >"$E2E_DIR/bin/xmessage" <<EOF
#!/bin/sh
for last; do :; done
printf '%s\n' "\$last" >>"$E2E_MESSAGES"
exit 0
EOF
    chmod +x "$E2E_DIR/bin/xmessage"
    export PATH="$E2E_DIR/bin:$PATH"
}

# Makes the xmessage stand-in wait, as a player reading the box does: it
# records its text, adds its pid as a line to $E2E_DIR/box.pid (one line a
# box) and waits until $E2E_DIR/box.close appears (at most a minute) before it
# returns.
e2e_waiting_messages() {
    cat >"$E2E_DIR/bin/xmessage" <<EOF
#!/bin/sh
for last; do :; done
printf '%s\n' "\$last" >>"$E2E_MESSAGES"
echo \$\$ >>"$E2E_DIR/box.pid"
waited=0
while [ ! -e "$E2E_DIR/box.close" ] && [ \$waited -lt 1200 ]; do
    sleep 0.05
    waited=\$((waited + 1))
done
exit 0
EOF
}

# Waits at most TIMEOUT seconds (default 20) for a waiting message box to show.
e2e_wait_box() {
    local limit="${1:-20}" waited=0
    while [ ! -s "$E2E_DIR/box.pid" ]; do
        e2e_running || e2e_fail "the game ended before a message box showed"
        [ "$waited" -lt $((limit * 10)) ] || e2e_fail "no message box within $limit s"
        sleep 0.1
        waited=$((waited + 1))
    done
}

# True while the waiting message box that showed last is still on screen.
e2e_box_showing() {
    local pid state
    pid="$(tail -n 1 "$E2E_DIR/box.pid" 2>/dev/null)" || return 1
    state="$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

# Ends the test as skipped while the generated data does not exist yet.
e2e_need_data() {
    if [ -z "${TARVO_DATA:-}" ] || [ ! -d "$TARVO_DATA/maps" ] || [ ! -d "$TARVO_DATA/gfx" ]; then
        e2e_skip "no generated data in ${TARVO_DATA:-<TARVO_DATA unset>}"
    fi
}

# Links the named top-level data directories (default: gfx maps sfx) into the
# working directory.
e2e_link_data() {
    local d
    [ $# -gt 0 ] || set -- gfx maps sfx
    for d in "$@"; do
        [ -e "$TARVO_DATA/$d" ] || e2e_fail "no $d in $TARVO_DATA"
        ln -s "$TARVO_DATA/$d" "$E2E_WORK/$d"
    done
}

# Copies the named data directories, so a test may change or remove files.
e2e_copy_data() {
    local d
    [ $# -gt 0 ] || set -- gfx maps sfx
    for d in "$@"; do
        [ -e "$TARVO_DATA/$d" ] || e2e_fail "no $d in $TARVO_DATA"
        cp -r "$TARVO_DATA/$d" "$E2E_WORK/$d"
    done
}

# Points the sound at a card that is not there, so that the sound system
# cannot start.
e2e_no_sound_device() {
    cat >"$HOME/.asoundrc" <<'END'
pcm.!default {
  type hw
  card 99
}
END
}

# Real directories holding a symlink per file: cheap, and single files can be
# removed with e2e_remove_data.
e2e_shadow_data() {
    local d src
    [ $# -gt 0 ] || set -- gfx maps sfx
    src="$(cd "$TARVO_DATA" && pwd)"
    for d in "$@"; do
        [ -e "$src/$d" ] || e2e_fail "no $d in $TARVO_DATA"
        cp -rs "$src/$d" "$E2E_WORK/$d"
    done
}

# Removes files (paths relative to the working directory) from copied or
# shadowed data.
e2e_remove_data() {
    local f
    for f in "$@"; do
        [ -e "$E2E_WORK/$f" ] || [ -L "$E2E_WORK/$f" ] || e2e_fail "no $f to remove"
        [ ! -L "$(dirname "$E2E_WORK/$f")" ] || e2e_fail "$(dirname "$f") is a link into the data: shadow or copy it"
        rm -f "$E2E_WORK/$f"
    done
}

# Writes $HOME/.tarvo. Arguments are field=value overrides of the defaults,
# for example: e2e_write_settings bpp=16 sound=0 name=Pepa.
e2e_write_settings() {
    local bpp=32 flipmode=1 resolution=0 antialias=1
    local effects=1 screeneffects=1 menueffects=1 menufading=0
    local sound=1 soundvolume=255 music=1 musicvolume=255
    local controls=1 gamespeed=0 mousesen=10.000000
    local immortal=1 cleaning=100 showfps=0
    local character=0 name=NAME mapnum=1 aicount=10 autorun=1 director=1 daynight=1
    local levelmin=0 levelmax=0
    local arg key value
    for arg in "$@"; do
        key="${arg%%=*}"
        value="${arg#*=}"
        case "$key" in
            bpp|flipmode|resolution|antialias|effects|screeneffects|menueffects|menufading|\
            sound|soundvolume|music|musicvolume|controls|gamespeed|mousesen|immortal|\
            cleaning|showfps|character|name|mapnum|aicount|autorun|director|daynight|\
            levelmin|levelmax)
                printf -v "$key" '%s' "$value" ;;
            *) e2e_fail "e2e_write_settings: unknown field $key" ;;
        esac
    done
    {
        printf ' %s (bpp 8,15,16,24,34)\n' "$bpp"
        printf ' %s (flipmode 0 , 1)\n' "$flipmode"
        printf ' %s (resolution 0 - 640*480, 1 - 320*240)\n' "$resolution"
        printf ' %s (antialias 0, 1)\n' "$antialias"
        printf ' %s (effects 0,1)\n' "$effects"
        printf ' %s (screen effects 0,1)\n' "$screeneffects"
        printf ' %s (menu effects 1,0)\n' "$menueffects"
        printf ' %s (menu fading effects 1,0)\n' "$menufading"
        printf ' %s (sound 0,1)\n' "$sound"
        printf ' %s (soundvolume 0..255)\n' "$soundvolume"
        printf ' %s (music 0,1)\n' "$music"
        printf ' %s (musicvolume 0..255)\n' "$musicvolume"
        printf ' %s (controls 0-keyboard, 1-keboarb & mouse)\n' "$controls"
        printf ' %s (dame speed 0-normal...10-slow)\n' "$gamespeed"
        printf ' %s (mouse sen: good: 10.0)\n' "$mousesen"
        printf ' %s (immortal for 1 sec 0,1)\n' "$immortal"
        printf ' %s (cleaning after X deads good : 100, no celaning - 0)\n' "$cleaning"
        printf ' %s (show fps 1,0)\n' "$showfps"
        printf ' game setting\n'
        printf ' %s %s %s %s %s %s %s %s %s\n' "$character" "$name" "$mapnum" "$aicount" \
            "$autorun" "$director" "$daynight" "$levelmin" "$levelmax"
    } >"$E2E_SETTINGS"
}

# A later data place for the game: what the test puts under $E2E_PLACE the
# game sees under /usr/local/share/tarvo, and nothing installed there. Best in
# a mount namespace of the game's own, where $E2E_DIR/share stands in for
# /usr/local/share and no other program sees it. Where the system allows no
# namespace, as root with nothing there, /usr/local/share/tarvo is made a
# link to $E2E_PLACE until the test ends (CTest runs the end-to-end tests one
# at a time, so no other test sees it). Otherwise the test is skipped.
E2E_UNSHARE=(unshare --mount)
e2e_use_place() {
    E2E_PLACE="$E2E_DIR/share/tarvo"
    mkdir -p "$E2E_PLACE"
    [ "$(id -u)" = 0 ] || E2E_UNSHARE=(unshare --user --map-root-user --mount)
    if "${E2E_UNSHARE[@]}" sh -c 'mount --bind "$0" /usr/local/share' "$E2E_DIR/share" 2>/dev/null; then
        E2E_PLACE_MODE=namespace
    elif [ "$(id -u)" = 0 ] && [ -d /usr/local/share ] && [ ! -e /usr/local/share/tarvo ] \
        && [ ! -L /usr/local/share/tarvo ]; then
        ln -s "$E2E_PLACE" /usr/local/share/tarvo
        E2E_PLACE_MODE=link
    else
        e2e_skip "cannot put data under /usr/local/share/tarvo"
    fi
    e2e_log "later data place: $E2E_PLACE_MODE"
}

# Starts the game in the working directory in the background, under timeout
# (E2E_TIMEOUT seconds, default 120), and puts the pointer over its window so
# that key events reach it.
e2e_start() {
    local limit="${E2E_TIMEOUT:-120}" wrap=()
    if [ "$E2E_PLACE_MODE" = namespace ]; then
        # shellcheck disable=SC2016
        wrap=("${E2E_UNSHARE[@]}" sh -c 'mount --bind "$0" /usr/local/share && exec "$@"' "$E2E_DIR/share")
    fi
    # shellcheck disable=SC2086
    (cd "$E2E_WORK" && exec "${wrap[@]}" timeout "$limit" env ${E2E_ENV:-} "$TARVO_BIN" \
        >"$E2E_DIR/stdout.txt" 2>"$E2E_DIR/stderr.txt") &
    E2E_PID=$!
    e2e_log "started $TARVO_BIN (pid $E2E_PID) in $E2E_WORK"
    sleep "${E2E_START_DELAY:-1}"
    [ -n "$E2E_INPUT" ] || xdotool mousemove 320 240 || true
}

# True while the game runs.
e2e_running() {
    [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null
}

# e2e_wait_gone LIMIT_TENTHS: waits for the game to end, at most LIMIT tenths
# of a second; sets E2E_GONE_TENTHS and E2E_GONE_STATUS. Past the limit it
# kills the game and returns 1.
e2e_wait_gone() {
    local limit="$1" tenths=0 late=0
    while kill -0 "$E2E_PID" 2>/dev/null; do
        if [ "$tenths" -ge "$limit" ]; then
            kill -9 "$E2E_PID" 2>/dev/null || true
            late=1
            break
        fi
        sleep 0.1
        tenths=$((tenths + 1))
    done
    E2E_GONE_TENTHS=$tenths
    E2E_GONE_STATUS=0
    wait "$E2E_PID" 2>/dev/null || E2E_GONE_STATUS=$?
    E2E_PID=""
    return "$late"
}

e2e_key() {
    local k
    for k in "$@"; do
        e2e_running || e2e_fail "the game ended before key $k"
        if [ -n "$E2E_INPUT" ]; then "$E2E_INPUT" key "$k"; else xdotool key "$k"; fi
        sleep "$E2E_KEY_DELAY"
    done
}

e2e_type() {
    e2e_running || e2e_fail "the game ended before typing $1"
    if [ -n "$E2E_INPUT" ]; then "$E2E_INPUT" type "$1"; else xdotool type --delay 120 "$1"; fi
    sleep "$E2E_KEY_DELAY"
}

# Screenshot of the whole display into $E2E_DIR/NAME.png (E2E_LAST_SHOT).
e2e_shot() {
    E2E_LAST_SHOT="$E2E_DIR/$1.png"
    import -window root "$E2E_LAST_SHOT"
    if [ -n "${E2E_SHOTS_DIR:-}" ]; then
        mkdir -p "$E2E_SHOTS_DIR"
        cp "$E2E_LAST_SHOT" "$E2E_SHOTS_DIR/${E2E_NAME}_$1.png"
    fi
}

# Waits at most TIMEOUT seconds (default 30) for the game to end and stores its
# exit status in E2E_STATUS (124 would mean the harness's own timeout hit it).
# Fails the test if the game is still running then.
e2e_wait_exit() {
    local limit="${1:-30}" waited=0
    while e2e_running; do
        if [ "$waited" -ge $((limit * 10)) ]; then
            e2e_fail "the game did not end within $limit s"
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    E2E_STATUS=0
    wait "$E2E_PID" || E2E_STATUS=$?
    E2E_PID=""
    e2e_log "the game ended with status $E2E_STATUS"
}

e2e_expect_status() {
    [ "$E2E_STATUS" = "$1" ] || e2e_fail "exit status $E2E_STATUS, expected $1"
}

# The text (which may span lines) must be part of one of the recorded messages.
e2e_expect_message() {
    local all
    all="$(cat "$E2E_MESSAGES")"
    [[ "$all" == *"$1"* ]] || e2e_fail "no message containing: $1"
}

e2e_expect_no_message() {
    [ ! -s "$E2E_MESSAGES" ] || e2e_fail "unexpected message(s)"
}

e2e_expect_no_settings() {
    [ ! -e "$E2E_SETTINGS" ] || e2e_fail "the settings file was written"
}

e2e_expect_settings_lines() {
    [ -f "$E2E_SETTINGS" ] || e2e_fail "no settings file $E2E_SETTINGS"
    local lines
    lines="$(wc -l <"$E2E_SETTINGS")"
    [ "$lines" = "$1" ] || e2e_fail "settings file has $lines lines, expected $1"
}

# From the main menu just started: the demo a moment, ended by a key, then
# EXIT and the credits cut short. With a NAME, a screenshot NAME of the demo
# is taken before the key.
e2e_watch_demo_and_exit() {
    sleep 2
    e2e_key Down Return
    sleep 3
    [ $# -eq 0 ] || e2e_shot "$1"
    e2e_key Down
    sleep 2
    e2e_key Down Down Return
    sleep 1
    e2e_key space
}

# A key for a screen that may have ended by itself meanwhile: the credits
# end after their 136 frames, and a loaded machine may send the key later.
e2e_key_if_running() {
    if e2e_running; then
        e2e_key "$@"
    fi
}

# With EXIT chosen in the main menu: takes it, cuts the credits short (unless
# they are over already) and waits for the end (sets E2E_STATUS).
e2e_take_exit() {
    e2e_key Return
    sleep 1
    e2e_key_if_running space
    e2e_wait_exit 30
}

# From the main menu just started (SINGLE PLAYER chosen): EXIT, one row up.
e2e_exit_from_start() {
    sleep 2
    e2e_key Up
    e2e_take_exit
}

# From SETTING in the main menu: EXIT, and the game ends cleanly.
e2e_exit_from_setting() {
    e2e_key Down
    e2e_take_exit
    e2e_expect_status 0
    e2e_expect_no_message
}

# From DEMO in the main menu: EXIT, two rows down, and the game ends cleanly.
e2e_exit_from_demo() {
    e2e_key Down
    e2e_exit_from_setting
}

# The header of a wav of 100 samples of 8-bit mono at 11025 Hz.
wav8_header() {
    printf 'RIFF\210\000\000\000WAVEfmt \020\000\000\000\001\000\001\000'
    printf '\021\053\000\000\021\053\000\000\001\000\010\000data\144\000\000\000'
}

# square_wav OUT: a tenth of a second of 8-bit mono square wave.
square_wav() {
    {
        wav8_header
        for _ in 1 2 3 4 5; do printf '\310\310\310\310\310\310\310\310\310\310\070\070\070\070\070\070\070\070\070\070'; done
    } >"$1"
}

# Spread (largest minus smallest sample) of the wav the sound output wrote,
# 0..65535: silence is one constant level, whatever the sample format.
wav_spread() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/wav.py" spread "$1"
}

# Separate stretches of sound in the wav: runs of frames away from the
# silent level, apart when at least 50 ms of silence lies between them.
wav_bursts() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/wav.py" bursts "$1"
}

# The menus' rows lie at y 140 to 300 (180 to 300 in the main menu), 40
# apart, their texts from x 100; the title is red, above them.
MENU_MAIN_ROWS="180 220 260 300"
MENU_SUB_ROWS="140 180 220 260 300"

# menu_row_level SHOT Y: the brightest text of the row at Y, 0..1000.
menu_row_level() {
    convert "$1" -crop "200x26+100+$(($2 + 2))" +repage -colorspace gray \
        -format '%[fx:int(maxima*1000)]' info:
}

# menu_selected_why SHOT LIT ROWS...: empty when the row at LIT is
# highlighted and none of the other ROWS, else what is wrong.
menu_selected_why() {
    local shot="$1" lit="$2" y level
    shift 2
    for y in "$@"; do
        level="$(menu_row_level "$shot" "$y")"
        if [ "$y" = "$lit" ]; then
            [ "$level" -gt 850 ] || { echo "row $y is not highlighted ($level)"; return; }
        else
            [ "$level" -lt 700 ] || { echo "row $y is highlighted ($level)"; return; }
        fi
    done
}

# menu_title_why SHOT: empty when the red title shows.
menu_title_why() {
    local n
    n="$(convert "$1" -crop 640x40+0+48 +repage -fx 'r>0.8 && g<0.3 && b<0.3' \
        -format '%[fx:int(mean*w*h)]' info:)"
    [ "$n" -gt 60 ] || echo "no red title ($n)"
}

# menu_poll NAME CHECK ARGS...: screenshots NAME every 0.2 s until
# CHECK SHOT ARGS... prints nothing; fails after 20 s with what it printed.
menu_poll() {
    local name="$1" why tenths=0
    shift
    while e2e_shot "$name"; why="$("$1" "$E2E_LAST_SHOT" "${@:2}")"; [ -n "$why" ]; do
        [ "$tenths" -lt 200 ] || e2e_fail "$name: $why"
        e2e_running || e2e_fail "$name: the game ended"
        sleep 0.2
        tenths=$((tenths + 2))
    done
}

# menu_screen_why SHOT TITLE LIT ROWS...: empty when the row at LIT is
# highlighted and none of the other ROWS, with the red title when TITLE is
# "title".
menu_screen_why() {
    local shot="$1" title="$2" why
    shift 2
    why="$(menu_selected_why "$shot" "$@")"
    [ -n "$why" ] || [ "$title" != title ] || why="$(menu_title_why "$shot")"
    echo "$why"
}

# menu_left_why SHOT: empty when the menus' title is gone.
menu_left_why() {
    [ -n "$(menu_title_why "$1")" ] || echo "the menu is still on show"
}

# menu_wait_screen NAME TITLE LIT ROWS...: within 20 s a menu screen shows
# with the row at LIT highlighted and none of the other ROWS, and the red
# title when TITLE is "title"; screenshots NAME until one does. The next keys
# then reach the screen meant, however long a loaded machine takes to draw it.
menu_wait_screen() {
    menu_poll "$1" menu_screen_why "${@:2}"
}

# menu_wait_left NAME: within 20 s the menus' title is gone, a demo or a
# match on show instead; screenshots NAME until it is.
menu_wait_left() {
    menu_poll "$1" menu_left_why
}

# Starts the game and walks its menus: the rows of the main menu, into the
# settings menu and back, leaving SETTING chosen.
menu_walk_to_setting() {
    e2e_start
    sleep 2
    e2e_key Down Up Down Down Return
    sleep 0.5
    e2e_key Up Return
    sleep 0.5
}

# Walks the menus, leaves by EXIT (the credits cut short), waits for the game
# to end and sets MENU_SPREAD to the spread of what it played.
menu_sound_spread() {
    menu_walk_to_setting
    e2e_exit_from_setting
    [ -s "$E2E_WAV" ] || e2e_skip "no sound output was written (no sound device)"
    MENU_SPREAD="$(wav_spread "$E2E_WAV")"
}
