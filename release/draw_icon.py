#!/usr/bin/env python3
"""Draws the program's icon, a calendar sheet, and writes it as a Windows
icon file with the sizes Explorer uses: 16, 24, 32 and 48 pixels as 32-bit
bitmaps, 256 pixels as PNG. The drawing is a list of rectangles on a 256 x
256 grid, so the 256-pixel image takes one sample per pixel and the smaller
ones 4 x 4 samples each, averaged; the same input always gives the same
bytes.

Usage: draw_icon.py OUTPUT.ico
"""
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)

WHITE = (255, 255, 255, 255)
BORDER = (64, 64, 72, 255)
RED = (196, 24, 40, 255)
RING = (96, 96, 104, 255)
DAY = (72, 72, 80, 255)

# (left, top, right, bottom, colour) on the 256 grid, later ones on top.
SHAPES = [
    (24, 36, 232, 244, BORDER),  # the sheet's edge
    (32, 44, 224, 236, WHITE),  # the sheet
    (32, 44, 224, 100, RED),  # the month's band at the top
    (68, 16, 92, 64, RING),  # the two rings that hold the sheet
    (164, 16, 188, 64, RING),
]
# Five weeks of seven days; the Sunday column in red.
for week in range(5):
    for day in range(7):
        left = 44 + day * 25
        top = 114 + week * 24
        SHAPES.append((left, top, left + 18, top + 16, RED if day == 6 else DAY))


def colour_at(x, y):
    """The colour of the drawing at a point of the 256 grid."""
    found = (0, 0, 0, 0)
    for left, top, right, bottom, colour in SHAPES:
        if left <= x < right and top <= y < bottom:
            found = colour
    return found


def draw(size):
    """Rows of (r, g, b, a) from the top, premultiplied while averaging."""
    samples = 1 if size == 256 else 4
    rows = []
    step = 256 / (size * samples)
    for py in range(size):
        row = []
        for px in range(size):
            sums = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = colour_at((px * samples + sx + 0.5) * step,
                                           (py * samples + sy + 0.5) * step)
                    sums[0] += r * a
                    sums[1] += g * a
                    sums[2] += b * a
                    sums[3] += a
            alpha = sums[3]
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple((s + alpha // 2) // alpha for s in sums[:3]) +
                           ((alpha + samples * samples // 2) // (samples * samples),))
        rows.append(row)
    return rows


def png(rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    size = len(rows)
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bitmap(rows):
    """A 32-bit bottom-up device-independent bitmap with its (empty) mask, as
    an icon holds it: the header's height counts colour and mask rows."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colours + bytes(mask_row * size)


def icon():
    images = [png(draw(s)) if s >= 256 else bitmap(draw(s)) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        side = size % 256  # 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as f:
        f.write(icon())
