#!/usr/bin/env bash
# A signal that comes while the main thread holds a lock at start-up (malloc's
# arena while a picture is allocated, Xlib's global mutex in the screen
# set-up) still ends the game by that signal, and the desktop has its mode
# back. gdb holds the main thread there, sends SIGTERM and lets it go. The
# per-thread cache of malloc is off, so that every allocation takes the lock.
. "$(dirname "$0")/signal_lib.sh"
. "$(dirname "$0")/box_lib.sh"
box_setup
e2e_need_data
command -v gdb >/dev/null || e2e_skip "no gdb"
box_start_xorg
[ "$(box_mode)" = 1024x768 ] || e2e_fail "Xorg started in $(box_mode), not 1024x768"

# Inside malloc's call of mmap or brk for the bitmap of a picture, the arena locked.
in_malloc() {
    cat <<'EOF'
break load_jpg
continue
delete
catch syscall mmap brk
condition 2 $_thread == 1 && $called_from("^(__GI___libc_)?malloc$", 12)
continue
EOF
}

# Just past the lock Xlib takes to look up the shared memory extension, in
# the screen set-up, after the library has asked for the video mode one.
in_xlib_lookup() {
    cat <<'EOF'
break HScreen::Init
continue
delete
break pthread_mutex_lock if $_thread == 1 && $called_from("^XShmQueryExtension$", 4)
continue
delete
finish
EOF
}

# $called_from(REGEX, DEPTH): a function of that name among the innermost
# frames; frames without a name (in a library without symbols) are passed over.
called_from() {
    cat <<'EOF'
python
import re
class CalledFrom(gdb.Function):
    def __init__(self):
        super().__init__("called_from")
    def invoke(self, pattern, depth):
        frame, left = gdb.newest_frame(), int(depth)
        while frame is not None and left >= 0:
            if frame.name() is not None and re.match(pattern.string(), frame.name()):
                return 1
            frame, left = frame.older(), left - 1
        return 0
CalledFrom()
end
EOF
}

# where the main thread is held | the mode while it is held
cases=(
    "in_malloc|640x480"
    "in_xlib_lookup|-"
)

e2e_link_data
for row in "${cases[@]}"; do
    IFS='|' read -r where during <<<"$row"
    e2e_log "case: SIGTERM $where"
    rm -f "$E2E_SETTINGS"
    e2e_write_settings sound=0 music=0
    mv "$E2E_SETTINGS" "$E2E_DIR/settings.txt"
    cp "$E2E_DIR/settings.txt" "$E2E_DIR/settings.before"
    # Start-up waits in reading the settings until gdb holds the game.
    mkfifo "$E2E_SETTINGS"
    GLIBC_TUNABLES=glibc.malloc.tcache_count=0 signal_launch TERM
    {
        printf '%s\n' "set pagination off" "set confirm off" \
            "handle SIGTERM nostop noprint pass" \
            "shell cat '$E2E_DIR/settings.txt' >'$E2E_SETTINGS' &"
        called_from
        "$where"
        printf '%s\n' "shell xvidtune -show >'$E2E_DIR/mode.txt' 2>&1" \
            "python import os; os.kill(gdb.selected_inferior().pid, 15)" "detach" "quit"
    } >"$E2E_DIR/gdb.cmd"
    timeout 60 gdb -q -batch -p "$E2E_PID" -x "$E2E_DIR/gdb.cmd" >"$E2E_DIR/gdb.txt" 2>&1 ||
        e2e_fail "gdb did not hold the game $where: $(tail -n 5 "$E2E_DIR/gdb.txt")"
    grep -q "(process [0-9]*) detached" "$E2E_DIR/gdb.txt" ||
        e2e_fail "gdb did not reach $where: $(tail -n 5 "$E2E_DIR/gdb.txt")"
    held="$(awk '{ print $3 "x" $7; exit }' "$E2E_DIR/mode.txt")"
    [ "$during" = - ] || [ "$held" = "$during" ] ||
        e2e_fail "held $where in the mode $held, expected $during"
    signal_wait TERM
    rm -f "$E2E_SETTINGS"
    cp "$E2E_DIR/settings.before" "$E2E_SETTINGS"
    signal_expect_end TERM "$where"
    box_expect_mode 1024x768 "after SIGTERM $where"
    e2e_log "SIGTERM $where: status $SIGNAL_STATUS within $SIGNAL_TENTHS/10 s, the desktop back at 1024x768"
done
e2e_log "ok"
