#!/usr/bin/env python3
"""Draws the programs' icons and writes each as a Windows icon file with the
sizes Explorer and the taskbar use: 16, 24, 32 and 48 pixels as 32-bit
bitmaps, 256 pixels as PNG.

- tepa: a calendar sheet held by two rings, a red band for the month, weeks
  of days below it with the Sunday column in red.
- tepa-pdf: a printed page with its top right corner folded over, lines of
  text, and a red band across it with the letters PDF.

Every size is drawn from its own table of pixel positions, not scaled down
from a larger picture, so each edge falls on a pixel boundary and the small
icons stay sharp; what a size has no room for (the letters at 16 pixels) it
leaves out. The outline is a middle grey that stands apart from a white
window as well as from a dark taskbar. Only the 256-pixel image smooths its
slanted and round edges (4 x 4 samples a pixel); the smaller ones step the
folded corner's diagonal pixel by pixel. The same input always gives the
same bytes.

Usage: draw_icon.py NAME OUTPUT.ico
           the icon of NAME, tepa or tepa-pdf
       draw_icon.py --preview SIZE OUTPUT.png
           both icons at one size, enlarged and as they are, each on a light
           and on a dark background, to look at
"""
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)

WHITE = (255, 255, 255)
OUTLINE = (124, 124, 132)  # about 4:1 against white and against #202020
RED = (200, 28, 40)
RING = (84, 84, 92)
DAY = (96, 96, 104)
FOLD = (222, 222, 228)
TEXT = (150, 150, 158)


def canvas(size):
    """An empty image: rows of [r, g, b, a], colour premultiplied by the
    coverage a (0 to 1)."""
    return [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]


def paint(image, inside, colour, box, samples):
    """Lays colour over the pixels of box (left, top, right, bottom, in
    pixels) as far as inside(x, y) holds for them, tested at samples x
    samples points of each pixel: one point at the centre gives hard, pixel
    aligned edges, more give smooth ones."""
    left, top, right, bottom = box
    size = len(image)
    for y in range(max(top, 0), min(bottom, size)):
        for x in range(max(left, 0), min(right, size)):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                        hits += 1
            if hits:
                cover = hits / (samples * samples)
                pixel = image[y][x]
                for i in range(3):
                    pixel[i] = colour[i] * cover + pixel[i] * (1 - cover)
                pixel[3] = cover + pixel[3] * (1 - cover)


def rect(image, left, top, right, bottom, colour):
    """Fills the pixels from (left, top) up to, not including, (right,
    bottom)."""
    paint(image, lambda x, y: True, colour, (left, top, right, bottom), 1)


def polygon(image, points, colour, samples):
    """Fills a convex polygon whose points run clockwise on the screen (y
    down); a pixel centre on an edge counts as inside."""
    edges = list(zip(points, points[1:] + points[:1]))

    def inside(x, y):
        return all((bx - ax) * (y - ay) - (by - ay) * (x - ax) >= 0 for (ax, ay), (bx, by) in edges)

    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    paint(image, inside, colour, (int(min(xs)), int(min(ys)), int(max(xs)) + 1, int(max(ys)) + 1), samples)


def rounded(image, left, top, right, bottom, radius, colour, samples):
    """Fills a rectangle whose corners are rounded with radius."""
    def inside(x, y):
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

    paint(image, inside, colour, (left, top, right, bottom), samples)


def spread(start, end, count, cell, gap):
    """The (start, end) of count cells of width cell, gap apart, centred in
    start to end; an odd pixel left over goes after them."""
    used = count * cell + (count - 1) * gap
    first = start + (end - start - used) // 2
    return [(first + i * (cell + gap), first + i * (cell + gap) + cell) for i in range(count)]


# The calendar sheet per size: the sheet with its outline (left, top,
# right, bottom), the outline's width, the red band's height, the rings'
# width, height and left edges, and the days: columns, rows, a cell's
# width and height, the gap between cells.
CALENDAR = {
    16: dict(sheet=(1, 2, 15, 16), line=1, band=3, ring=(1, 4, (4, 11)), days=(4, 4, 1, 1, 2, 1)),
    24: dict(sheet=(2, 4, 22, 23), line=1, band=4, ring=(2, 5, (6, 16)), days=(5, 4, 2, 2, 1, 1)),
    32: dict(sheet=(3, 5, 29, 30), line=1, band=5, ring=(2, 7, (9, 21)), days=(7, 5, 2, 2, 1, 1)),
    48: dict(sheet=(4, 6, 44, 45), line=1, band=7, ring=(3, 9, (12, 33)), days=(7, 5, 4, 4, 1, 1)),
    256: dict(sheet=(24, 36, 232, 244), line=8, band=56, ring=(24, 48, (68, 164)), days=(7, 5, 20, 18, 6, 6)),
}


def calendar(size):
    """The calendar sheet at one size."""
    t = CALENDAR[size]
    image = canvas(size)
    left, top, right, bottom = t["sheet"]
    line = t["line"]
    rect(image, left, top, right, bottom, OUTLINE)
    rect(image, left + line, top + line, right - line, bottom - line, WHITE)
    band_end = top + line + t["band"]
    rect(image, left + line, top + line, right - line, band_end, RED)
    columns, rows, width, height, column_gap, row_gap = t["days"]
    xs = spread(left + line, right - line, columns, width, column_gap)
    ys = spread(band_end, bottom - line, rows, height, row_gap)
    for y0, y1 in ys:
        for column, (x0, x1) in enumerate(xs):
            rect(image, x0, y0, x1, y1, RED if column == columns - 1 else DAY)
    # The rings reach from above the sheet down into the middle of the band.
    ring_width, ring_height, ring_lefts = t["ring"]
    ring_top = top + line + t["band"] // 2 - ring_height
    for x in ring_lefts:
        if size == 256:
            rounded(image, x, ring_top, x + ring_width, ring_top + ring_height, ring_width / 2, RING, 4)
        else:
            rect(image, x, ring_top, x + ring_width, ring_top + ring_height, RING)
    return image


# The letters P, D and F as pixels, for the sizes that draw them so.
GLYPHS_3X5 = {
    "P": ("###", "#.#", "###", "#..", "#.."),
    "D": ("##.", "#.#", "#.#", "#.#", "##."),
    "F": ("###", "#..", "##.", "#..", "#.."),
}
GLYPHS_4X7 = {
    "P": ("###.", "#..#", "#..#", "###.", "#...", "#...", "#..."),
    "D": ("###.", "#..#", "#..#", "#..#", "#..#", "#..#", "###."),
    "F": ("####", "#...", "#...", "###.", "#...", "#...", "#..."),
}

# The page per size: the page with its outline (left, top, right, bottom),
# the outline's width, the folded corner's side; the lines of text: their
# inset from the outline (half of it kept free before the fold), their
# height, how many of the first ones stop short of the fold, the top of
# each; the band's top and height and how far it reaches out left of the
# page; the letters: their glyphs and the pixels of one glyph pixel (None:
# no letters, "drawn": in strokes with round bowls).
PAGE = {
    16: dict(page=(2, 0, 14, 16), line=1, fold=5, text=(2, 1, 2, (3, 5, 7)), band=(9, 5, 1), letters=None),
    24: dict(page=(3, 0, 21, 24), line=1, fold=7, text=(2, 1, 2, (4, 6, 8, 10, 21)), band=(13, 7, 2),
             letters=(GLYPHS_3X5, 1)),
    32: dict(page=(5, 0, 27, 32), line=1, fold=9, text=(2, 1, 3, (4, 6, 8, 10, 12, 28)), band=(16, 11, 3),
             letters=(GLYPHS_4X7, 1)),
    48: dict(page=(7, 0, 41, 48), line=1, fold=13, text=(2, 1, 3, (5, 8, 11, 14, 17, 41, 44)), band=(22, 16, 4),
             letters=(GLYPHS_3X5, 2)),
    256: dict(page=(40, 8, 216, 248), line=8, fold=64, text=(24, 10, 2, (40, 64, 88, 112, 222)),
              band=(132, 80, 24), letters="drawn"),
}


def page(size):
    """The printed page at one size."""
    t = PAGE[size]
    image = canvas(size)
    left, top, right, bottom = t["page"]
    line, fold = t["line"], t["fold"]
    smooth = 4 if size == 256 else 1
    # The page is a pentagon: its top right corner cut along the diagonal
    # from (right - fold, top) to (right, top + fold).
    corner = right - fold
    polygon(image, [(left, top), (corner, top), (right, top + fold), (right, bottom), (left, bottom)],
            OUTLINE, smooth)
    # Inside the outline, up to the diagonal itself: the folded corner
    # covers that part and draws the diagonal's outline.
    polygon(image, [(left + line, top + line), (corner + line, top + line), (right - line, top + fold - line),
                    (right - line, bottom - line), (left + line, bottom - line)], WHITE, smooth)
    # The folded-over corner: a triangle below the diagonal, outlined. The
    # diagonal's outline is as thick across as the straight ones: one pixel
    # on the diagonal at the small sizes, line x 1.4142 measured along a row
    # at 256.
    slant = line * 1.4142 if size == 256 else line
    polygon(image, [(corner, top), (right, top + fold), (corner, top + fold)], OUTLINE, smooth)
    polygon(image, [(corner + line, top + line + slant), (right - line - slant, top + fold - line),
                    (corner + line, top + fold - line)], FOLD, smooth)
    inset, height, short, tops = t["text"]
    for i, y in enumerate(tops):
        end = corner - inset // 2 if i < short else right - line - inset
        if size == 256:
            rounded(image, left + line + inset, y, end, y + height, height / 2, TEXT, 4)
        else:
            rect(image, left + line + inset, y, end, y + height, TEXT)
    # The band over the page, reaching out left of it like a label; at 256
    # its outer end rounded.
    band_top, band_height, reach = t["band"]
    if size == 256:
        rounded(image, left - reach, band_top, right - line, band_top + band_height, 12, RED, 4)
        rect(image, right - line - 12, band_top, right - line, band_top + band_height, RED)
    else:
        rect(image, left - reach, band_top, right - line, band_top + band_height, RED)
    # The letters, centred in the band.
    letters = t["letters"]
    if letters == "drawn":
        drawn_letters(image, left - reach, right - line, band_top, band_height)
    elif letters:
        glyphs, scale = letters
        width = len(glyphs["P"][0]) * scale
        rows = len(glyphs["P"])
        gap = scale
        xs = spread(left - reach, right - line, 3, width, gap)
        y0 = band_top + (band_height - rows * scale) // 2
        for (x0, _x1), letter in zip(xs, "PDF"):
            for gy, row in enumerate(glyphs[letter]):
                for gx, dot in enumerate(row):
                    if dot == "#":
                        rect(image, x0 + gx * scale, y0 + gy * scale, x0 + (gx + 1) * scale,
                             y0 + (gy + 1) * scale, WHITE)
    return image


def drawn_letters(image, band_left, band_right, band_top, band_height):
    """The letters PDF at 256 pixels, in strokes with round bowls, centred
    in the band."""
    stroke, height, width, gap = 12, 52, 36, 12
    xs = spread(band_left, band_right, 3, width, gap)
    top = band_top + (band_height - height) // 2
    bottom = top + height

    def bowl(x0, y0, y1):
        """A stroke from the stem round to the right and back, spanning y0
        to y1: straight bars joined by a half ring."""
        r = (y1 - y0) / 2
        cx, cy = x0 + width - r, y0 + r

        def inside(x, y):
            if x < x0:
                return False
            if x <= cx:
                return y0 <= y < y0 + stroke or y1 - stroke <= y < y1
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            return r - stroke <= d <= r

        paint(image, inside, WHITE, (x0, y0, x0 + width + 1, y1 + 1), 4)

    # P: a stem and a bowl over its upper 30 pixels; D: a stem and a bowl
    # over its whole height; F: a stem, a bar at the top and a shorter one
    # level with the lower bar of the P's bowl.
    (p, _), (d, _), (f, _) = xs
    rect(image, p, top, p + stroke, bottom, WHITE)
    bowl(p, top, top + 30)
    rect(image, d, top, d + stroke, bottom, WHITE)
    bowl(d, top, bottom)
    rect(image, f, top, f + stroke, bottom, WHITE)
    rect(image, f, top, f + width, top + stroke, WHITE)
    rect(image, f, top + 30 - stroke, f + width - 6, top + 30, WHITE)


ICONS = {"tepa": calendar, "tepa-pdf": page}


def pixels(image):
    """The image as rows of (r, g, b, a) bytes, colour no longer
    premultiplied."""
    rows = []
    for row in image:
        out = []
        for r, g, b, a in row:
            if a <= 0:
                out.append((0, 0, 0, 0))
            else:
                out.append(tuple(min(255, round(c / a)) for c in (r, g, b)) + (round(a * 255),))
        rows.append(out)
    return rows


def png(rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bitmap(rows):
    """A 32-bit bottom-up device-independent bitmap with its (empty) mask, as
    an icon holds it: the header's height counts colour and mask rows."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colours + bytes(mask_row * size)


def icon(draw):
    """The icon file of one drawing at every size."""
    images = [png(pixels(draw(s))) if s >= 256 else bitmap(pixels(draw(s))) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        side = size % 256  # 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def preview(size):
    """One picture of both icons at one size: each once on a light and once
    on a dark background with every pixel enlarged (8 x 8, at 256 2 x 2),
    then the same at their real size."""
    backgrounds = ((243, 243, 243), (32, 32, 32))
    scale = 2 if size == 256 else 8
    drawn = [pixels(draw(size)) for draw in ICONS.values()]
    tiles = [(rows, back, s) for s in (scale, 1) for rows in drawn for back in backgrounds]
    height = size * scale + 16
    out = [[] for _ in range(height)]
    for rows, back, s in tiles:
        for y in range(height):
            for x in range(size * s + 16):
                py, px = (y - 8) // s, (x - 8) // s
                colour = back
                if y >= 8 and x >= 8 and py < size and px < size:
                    r, g, b, a = rows[py][px]
                    colour = tuple((c * a + k * (255 - a) + 127) // 255 for c, k in zip((r, g, b), back))
                out[y].append(colour + (255,))
    return png(out)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--preview" and sys.argv[2].isdigit() and int(sys.argv[2]) in SIZES:
        data, output = preview(int(sys.argv[2])), sys.argv[3]
    elif len(sys.argv) == 3 and sys.argv[1] in ICONS:
        data, output = icon(ICONS[sys.argv[1]]), sys.argv[2]
    else:
        sys.exit(__doc__)
    with open(output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
