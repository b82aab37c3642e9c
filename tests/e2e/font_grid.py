# Font grid pictures for the dat tool, made from the game's own mono fonts.
#   grid DATAFILE INDEX DEPTH OUT   draws font INDEX of DATAFILE as one row of
#                                   glyph cells in a truecolour picture of
#                                   DEPTH bits: 15 a TGA, 16, 24 and 32 a BMP
#   depths DATAFILE                 prints the depths of each font's ranges,
#                                   one line a font
# Cells are framed in yellow, the ground is the mask colour (magenta), so it
# stays transparent, and the ink runs from light yellow to orange downwards.
import struct
import sys

BORDER = (255, 255, 0)
GROUND = (255, 0, 255)


def ink(y, h):
    return (255, 250 - 110 * y // max(h - 1, 1), 60)


def objects(path):
    """(kind, body) of each object of an unpacked datafile."""
    data = open(path, "rb").read()
    if data[:8] != b"slh.ALL.":
        sys.exit("%s is no unpacked datafile" % path)
    count = struct.unpack_from(">i", data, 8)[0]
    pos = 12
    out = []
    for _ in range(count):
        kind = data[pos:pos + 4]
        while kind == b"prop":
            size = struct.unpack_from(">i", data, pos + 8)[0]
            pos += 12 + size
            kind = data[pos:pos + 4]
        size = struct.unpack_from(">i", data, pos + 4)[0]
        out.append((kind, data[pos + 12:pos + 12 + size]))
        pos += 12 + size
    return out


def ranges(body):
    """(depth, first, glyphs) of each range of a font body of the current form."""
    kind, count = struct.unpack_from(">hh", body, 0)
    if kind != 0:
        sys.exit("not a font of ranges")
    pos = 4
    out = []
    for _ in range(count):
        depth = body[pos]
        first, last = struct.unpack_from(">ii", body, pos + 1)
        pos += 9
        glyphs = []
        for _ in range(first, last + 1):
            w, h = struct.unpack_from(">HH", body, pos)
            pos += 4
            if depth in (1, 255):
                size = (w + 7) // 8 * h
            else:
                size = w * h * {0: 1, 8: 1, 15: 2, 16: 2, 24: 3, 32: 3}[depth]
            glyphs.append((w, h, body[pos:pos + size]))
            pos += size
        out.append((depth, first, glyphs))
    return out


def fonts(path):
    return [ranges(body) for kind, body in objects(path) if kind == b"FONT"]


def grid(glyphs):
    """Rows of (r, g, b) pixels: the glyphs side by side in framed cells."""
    cell_h = max(h for w, h, bits in glyphs)
    width = 1 + sum(w + 1 for w, h, bits in glyphs)
    rows = [[BORDER] * width for _ in range(cell_h + 2)]
    x0 = 1
    for w, h, bits in glyphs:
        stride = (w + 7) // 8
        for y in range(cell_h):
            for x in range(w):
                on = y < h and bits[y * stride + x // 8] & (0x80 >> (x % 8))
                rows[1 + y][x0 + x] = ink(y, cell_h) if on else GROUND
        x0 += w + 1
    return rows


def bmp(rows, depth):
    h, w = len(rows), len(rows[0])
    bpp = 16 if depth == 16 else depth
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F) if depth == 16 else b""
    stride = (w * bpp // 8 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            if depth == 16:
                line += struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
            elif depth == 24:
                line += bytes((b, g, r))
            else:
                line += bytes((b, g, r, 0))
        data += line + b"\0" * (stride - len(line))
    offset = 14 + 40 + len(masks)
    head = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 3 if masks else 0, len(data), 2835, 2835, 0, 0)
    return head + info + masks + bytes(data)


def tga(rows):
    """15 bits: the library reads a 16-bit TGA as 5.5.5."""
    h, w = len(rows), len(rows[0])
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 16, 0x20)
    data = bytearray()
    for row in rows:
        for r, g, b in row:
            data += struct.pack("<H", (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
    return head + bytes(data)


def main(argv):
    if len(argv) == 6 and argv[1] == "grid":
        path, index, depth, out = argv[2], int(argv[3]), int(argv[4]), argv[5]
        font = fonts(path)[index]
        if len(font) != 1 or font[0][0] != 1:
            sys.exit("font %d of %s is not a mono font of one range" % (index, path))
        rows = grid(font[0][2])
        if depth == 15 and out.endswith(".tga"):
            picture = tga(rows)
        elif depth in (16, 24, 32) and out.endswith(".bmp"):
            picture = bmp(rows, depth)
        else:
            sys.exit("depth %d is written as a .tga for 15, else a .bmp" % depth)
        open(out, "wb").write(picture)
    elif len(argv) == 3 and argv[1] == "depths":
        for font in fonts(argv[2]):
            print(" ".join(str(depth) for depth, first, glyphs in font))
    else:
        sys.exit("usage: font_grid.py grid DATAFILE INDEX DEPTH OUT | depths DATAFILE")


if __name__ == "__main__":
    main(sys.argv)
