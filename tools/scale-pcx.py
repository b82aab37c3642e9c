#!/usr/bin/env python3
# Enlarges every pixel of an 8-bit PCX by whole factors across and down,
# keeping its palette indices (a font grid stays a font grid). The data
# check's self-test uses it.
# Usage: scale-pcx.py SOURCE DEST ACROSS DOWN
import sys

src, dst, k, down = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
d = open(src, 'rb').read()
head, pal = bytearray(d[:128]), d[-769:]
x0, y0, x1, y1 = [int.from_bytes(head[i:i+2], 'little') for i in (4, 6, 8, 10)]
w, h, bpl = x1 - x0 + 1, y1 - y0 + 1, int.from_bytes(head[66:68], 'little')
px, body, j = [], d[128:-769], 0
while len(px) < bpl * h:
    b = body[j]; j += 1
    if b >= 0xC0:
        px += [body[j]] * (b & 0x3F); j += 1
    else:
        px.append(b)
rows = [px[r * bpl: r * bpl + w] for r in range(h)]
nw = w * k
nbpl = nw + (nw & 1)
head[8:10] = (x0 + nw - 1).to_bytes(2, 'little')
head[10:12] = (y0 + h * down - 1).to_bytes(2, 'little')
head[66:68] = nbpl.to_bytes(2, 'little')
out = bytearray(head)
for r in [r for r in rows for _ in range(down)]:
    line = [p for p in r for _ in range(k)] + [0] * (nbpl - nw)
    for p in line:
        if p >= 0xC0:
            out += bytes([0xC1, p])
        else:
            out.append(p)
out += pal
open(dst, 'wb').write(out)
