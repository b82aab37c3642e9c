#!/usr/bin/env bash
# A HOME whose settings file cannot be written at exit. The settings file is a
# link into a directory that does not exist, so reading finds nothing (the
# defaults) and writing fails; or it is a FIFO whose reader has gone when the
# game writes. EXIT shows "Unable to open ini file for write!!" with the
# cause, the rest of shut-down goes on, and the status is 0.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data

e2e_log "a link into a directory that does not exist"
ln -s "$E2E_DIR/no/such/dir/.tarvo" "$E2E_SETTINGS"
e2e_start
e2e_exit_from_start
e2e_expect_status 0
e2e_expect_message "Unable to open ini file for write!!"
[ -L "$E2E_SETTINGS" ] || e2e_fail "the settings link was replaced"

# A writer that stays keeps the pipe full, and a reader opens and closes the
# FIFO again and again: the game's open at EXIT goes through, and its write
# finds the reader gone, however the two meet. The helper ends with the test.
e2e_log "a FIFO whose reader leaves before the write"
rm -f "$E2E_SETTINGS"
: >"$E2E_MESSAGES"
mkfifo "$E2E_SETTINGS"
python3 - "$E2E_SETTINGS" "$$" <<'END' &
import os, sys, time
fifo, test = sys.argv[1], int(sys.argv[2])
reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
writer = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
os.close(reader)
until = time.time() + 150
while os.getppid() == test and time.time() < until:
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    try:
        while True:
            os.write(writer, b'x' * 512)
    except BlockingIOError:
        pass
    os.close(reader)
    time.sleep(0.01)
END
helper=$!
e2e_start
e2e_exit_from_start
kill "$helper" 2>/dev/null || true
wait "$helper" 2>/dev/null || true
e2e_expect_status 0
e2e_expect_message "Unable to open ini file for write!!
$E2E_SETTINGS: Broken pipe"
[ -p "$E2E_SETTINGS" ] || e2e_fail "the FIFO was replaced"
e2e_log "ok"
