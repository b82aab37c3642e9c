# Where the player's soldier aims, from two screenshots of a match taken a
# frame or more apart while nothing moves: the aiming line is drawn in a new
# random colour each frame, so it is what differs between them. Prints the
# line's angle in degrees, counter-clockwise from the right, -180..180.
#   aim_line.py A.png B.png
# The soldier is found by its name above it, in the HUD's yellow; the end of
# the line farthest from the soldier gives the direction.
import math
import subprocess
import sys

NAME_COLOUR = b"\xc8\xc8\x00"
# From the name's middle down to the soldier's.
NAME_ABOVE = 20


def pixels(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                          text=True, check=True).stdout.split()
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                          check=True).stdout
    return int(size[0]), int(size[1]), data


def name_middle(width, data):
    found = []
    at = data.find(NAME_COLOUR)
    while at >= 0:
        if at % 3 == 0:
            found.append((at // 3 % width, at // 3 // width))
        at = data.find(NAME_COLOUR, at + 1)
    if not found:
        return None
    return (sum(p[0] for p in found) / len(found), sum(p[1] for p in found) / len(found))


def differing(width, height, a, b):
    row = 3 * width
    out = []
    for y in range(height):
        ra, rb = a[y * row:(y + 1) * row], b[y * row:(y + 1) * row]
        if ra == rb:
            continue
        for x in range(width):
            if ra[3 * x:3 * x + 3] != rb[3 * x:3 * x + 3]:
                out.append((x, y))
    return out


def main():
    width, height, a = pixels(sys.argv[1])
    _, _, b = pixels(sys.argv[2])
    name = name_middle(width, a)
    line = differing(width, height, a, b)
    if name is None or len(line) < 20:
        sys.exit("no soldier or no aiming line (%d pixels differ)" % len(line))
    sx, sy = name[0], name[1] + NAME_ABOVE

    def away(p):
        return (p[0] - sx) ** 2 + (p[1] - sy) ** 2

    start, end = min(line, key=away), max(line, key=away)
    print("%.1f" % math.degrees(math.atan2(start[1] - end[1], end[0] - start[0])))


main()
