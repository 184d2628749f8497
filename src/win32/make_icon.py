#!/usr/bin/env python3
"""Draws the program's icon, a tally of five on a blue tile, and writes tallyforge.ico (16, 24, 32, 48 and
256 pixels). The icon is committed; run this only to change it:  python3 src/win32/make_icon.py"""

import math
import os
import struct
import zlib

SIZES = (16, 24, 32, 48, 256)
SAMPLES = 4  # per pixel and axis, for smooth edges


def rounded_box(x, y, left, top, right, bottom, radius):
    """Whether (x, y) lies in the box with rounded corners."""
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def stroke(x, y, x0, y0, x1, y1, half_width):
    """Whether (x, y) lies within half_width of the segment from (x0, y0) to (x1, y1), with round ends."""
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - x0 - t * dx, y - y0 - t * dy) <= half_width


BARS = [0.28, 0.41, 0.54, 0.67]


def colour_at(x, y):
    """The colour (r, g, b, a) of the point (x, y) of the unit square."""
    if not rounded_box(x, y, 0.04, 0.04, 0.96, 0.96, 0.18):
        return (0, 0, 0, 0)
    if stroke(x, y, 0.18, 0.70, 0.80, 0.30, 0.055):
        return (250, 176, 64, 255)
    for bar in BARS:
        if stroke(x, y, bar, 0.24, bar, 0.76, 0.045):
            return (255, 255, 255, 255)
    shade = 1.0 - 0.35 * y
    return (int(36 * shade), int(99 * shade), int(178 * shade), 255)


def render(size):
    """Rows of premultiplied-free RGBA pixels, top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = colour_at((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    total = [total[0] + r * a, total[1] + g * a, total[2] + b * a, total[3] + a]
            alpha = total[3]
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((total[0] // alpha, total[1] // alpha, total[2] // alpha, alpha // (SAMPLES * SAMPLES)))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(rows):
    """A 32-bit bitmap with its AND mask, bottom row first, as icons hold the small sizes."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + pixels + mask


def main():
    images = [(size, png(render(size)) if size >= 256 else dib(render(size))) for size in SIZES]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    data = b""
    for size, image in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tallyforge.ico")
    with open(path, "wb") as out:
        out.write(directory + data)
    print("wrote", path)


if __name__ == "__main__":
    main()
