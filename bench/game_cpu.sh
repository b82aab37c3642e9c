#!/usr/bin/env bash
# CPU time the real game takes per second of wall-clock time on the X display
# in DISPLAY: in the main menu, then in a KILL ME match against 19 opponents.
# One line per place, in cores: the whole process (the game library's timer,
# input and mixer threads included) and the game's own thread alone:
#   menu 0.061 0.012
#   bench/game_cpu.sh SECONDS
# Needs TARVO_BIN and TARVO_DATA, as the end-to-end tests do.
TARVO_SRC="$(cd "$(dirname "$0")/.." && pwd)"
. "$TARVO_SRC/tests/e2e/lib.sh"
. "$TARVO_SRC/tests/e2e/match_lib.sh"
seconds="${1:-4}"

# utime + stime in clock ticks of the stat file given.
cpu_ticks() {
    local stat
    stat="$(cat "$1")"
    set -- ${stat##*) }
    echo $((${12} + ${13}))
}

# Cores the process and its main thread used over the next SECONDS.
cpu_share() {
    local pid="$1" p0 m0 t0 p1 m1 t1
    p0="$(cpu_ticks "/proc/$pid/stat")"
    m0="$(cpu_ticks "/proc/$pid/task/$pid/stat")"
    t0="$(date +%s.%N)"
    sleep "$seconds"
    p1="$(cpu_ticks "/proc/$pid/stat")"
    m1="$(cpu_ticks "/proc/$pid/task/$pid/stat")"
    t1="$(date +%s.%N)"
    python3 - "$p0" "$p1" "$m0" "$m1" "$t0" "$t1" "$(getconf CLK_TCK)" <<'PY'
import sys
p0, p1, m0, m1 = (int(v) for v in sys.argv[1:5])
wall = (float(sys.argv[6]) - float(sys.argv[5])) * int(sys.argv[7])
print("%.3f %.3f" % ((p1 - p0) / wall, (m1 - m0) / wall))
PY
}

e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings aicount=19 menufading=0
E2E_TIMEOUT=$((seconds * 2 + 60))
e2e_start
sleep 2
game="$(pgrep -P "$E2E_PID")"
[ -n "$game" ] || e2e_fail "no game process under $E2E_PID"
echo "menu $(cpu_share "$game")"
match_start_killme
# The map loads and the zoom at match start plays before the match runs.
sleep 4
echo "match $(cpu_share "$game")"
match_escape
match_leave_game
e2e_wait_exit 30
e2e_expect_status 0
