#!/usr/bin/env python3
"""Writes the program's icon (resource 101) as a 32 x 32 32-bit .ico: the emblem the Linux
platform draws for the same resource, a deep-blue disc shading to teal at the top with a pale
"Q" ring and tail, 4 x 4 samples a pixel. Usage: make_icon.py OUTPUT.ico"""
import math
import struct
import sys

SIZE = 32


def coverage(x, y):
    cx = cy = 16.0
    r = math.hypot(x - cx, y - cy)
    disc = r <= 15.5
    ring = 6.5 <= r <= 10.5
    along = ((x - cx) + (y - cy)) / math.sqrt(2.0)
    across = ((x - cx) - (y - cy)) / math.sqrt(2.0)
    tail = 5.0 <= along <= 14.0 and abs(across) <= 1.6
    return disc, ring or tail


def pixel(px, py):
    disc = mark = 0.0
    for sy in range(4):
        for sx in range(4):
            d, m = coverage(px + (sx + 0.5) / 4.0, py + (sy + 0.5) / 4.0)
            disc += d
            mark += m
    disc /= 16.0
    mark /= 16.0
    t = py / float(SIZE - 1)
    red = 0x2f + (0x14 - 0x2f) * t
    green = 0xa4 + (0x24 - 0xa4) * t
    blue = 0xc7 + (0x6c - 0xc7) * t
    red += (0xf2 - red) * mark
    green += (0xf4 - green) * mark
    blue += (0xe8 - blue) * mark
    alpha = max(disc, mark)
    return tuple(int(v + 0.5) for v in (blue, green, red, alpha * 255.0))


def main():
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    colour = b"".join(bytes(p) for row in reversed(rows) for p in row)  # bottom-up BGRA
    mask_stride = ((SIZE + 31) // 32) * 4
    mask = b"".join(
        bytes(int("".join("1" if p[3] == 0 else "0" for p in row[i:i + 8]), 2)
              for i in range(0, SIZE, 8)).ljust(mask_stride, b"\0")
        for row in reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(colour) + len(mask),
                         0, 0, 0, 0)
    image = header + colour + mask
    icon = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32,
                                                       len(image), 6 + 16) + image
    with open(sys.argv[1], "wb") as out:
        out.write(icon)


main()
