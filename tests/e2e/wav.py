# Measures the wav the sound output wrote: "spread" prints the largest minus
# the smallest sample, 0..65535, so silence is one constant level whatever
# the sample format; "bursts" prints the number of separate stretches of
# sound, runs of frames away from the silent level, apart when at least
# 50 ms of silence lies between them.
import struct
import sys
from collections import Counter


def read_wav(path):
    """Channels, rate and samples scaled to 16 bits; None without a fmt or data chunk."""
    data = open(path, "rb").read()
    fmt = data.find(b"fmt ")
    pos = data.find(b"data")
    if fmt < 0 or pos < 0:
        return None
    channels, rate = struct.unpack_from("<HI", data, fmt + 10)
    bits = struct.unpack_from("<H", data, fmt + 22)[0]
    body = data[pos + 8:]
    if bits == 8:
        values = [b * 256 for b in body]
    else:
        body = body[: len(body) // 2 * 2]
        values = struct.unpack("<%dh" % (len(body) // 2), body)
    return channels, rate, values


def spread(wav):
    values = wav[2]
    return max(values) - min(values)


def bursts(wav):
    channels, rate, values = wav
    silent = Counter(values).most_common(1)[0][0]
    gap = rate // 20
    count = 0
    starts = []
    quiet = gap
    for i in range(0, len(values) - channels + 1, channels):
        loud = any(abs(values[i + c] - silent) > 300 for c in range(channels))
        if loud:
            if quiet >= gap:
                count += 1
                starts.append("%.2f" % (i / channels / rate))
            quiet = 0
        else:
            quiet += 1
    sys.stderr.write("bursts start at (s of sound): %s\n" % " ".join(starts))
    return count


wav = read_wav(sys.argv[2])
if wav is None or not wav[2]:
    print(0)
else:
    print({"spread": spread, "bursts": bursts}[sys.argv[1]](wav))
