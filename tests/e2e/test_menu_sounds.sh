#!/usr/bin/env bash
# With music on (sound effects off) the menus sound: the loop, the clicks of
# the keys and the screen sound of a screen change reach the sound output.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_write_settings music=1 sound=0 menufading=0

# Loudest sample of the wav written by the sound output, 0..32768.
wav_peak() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pos = data.find(b"data")
if pos < 0:
    print(0); sys.exit()
body = data[pos + 8:]
fmt = data.find(b"fmt ")
bits = struct.unpack_from("<H", data, fmt + 22)[0] if fmt >= 0 else 16
if bits == 8:
    print(max((abs(b - 128) * 256 for b in body), default=0))
else:
    body = body[: len(body) // 2 * 2]
    print(max((abs(v) for v in struct.unpack("<%dh" % (len(body) // 2), body)), default=0))
PY
}

e2e_start
sleep 2
e2e_key Down Up Down Down Return
sleep 0.5
e2e_key Up Return
sleep 0.5
e2e_key Up Return
sleep 1
e2e_key space
e2e_wait_exit 30
e2e_expect_status 0
e2e_expect_no_message
[ -s "$E2E_WAV" ] || e2e_skip "no sound output was written (no sound device)"
peak="$(wav_peak "$E2E_WAV")"
e2e_log "peak $peak"
[ "$peak" -gt 1000 ] || e2e_fail "the menus were silent (peak $peak)"
e2e_log "ok"
