#!/usr/bin/env python3
"""Draws ORB's toolbar bitmaps, brushes, logo and icons, and the desktop's icons of ORB_Icon.

Run from anywhere: python3 resources/art/generate.py
Output is byte-for-byte reproducible (no timestamps, no randomness).
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(HERE)

# The fixed 16-colour palette; indices below are what every picture stores.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)
CLEAR = None  # icon pixels left transparent by the AND mask


class Canvas:
    def __init__(self, w, h, ground=SILVER):
        self.w, self.h = w, h
        self.px = [[ground] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        self.hline(x0, x1, y0, c)
        self.hline(x0, x1, y1, c)
        self.vline(x0, y0, y1, c)
        self.vline(x1, y0, y1, c)

    def hline(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, c)

    def dashed_h(self, x0, x1, y, c, on=2, off=2):
        for x in range(x0, x1 + 1):
            if (x - x0) % (on + off) < on:
                self.set(x, y, c)

    def dashed_v(self, x, y0, y1, c, on=2, off=2):
        for y in range(y0, y1 + 1):
            if (y - y0) % (on + off) < on:
                self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def bevel(self, x0, y0, x1, y1, light=WHITE, dark=GREY):
        """Raised edge: lit from the top left."""
        self.hline(x0, x1, y0, light)
        self.vline(x0, y0, y1, light)
        self.hline(x0, x1, y1, dark)
        self.vline(x1, y0, y1, dark)

    def box(self, x0, y0, x1, y1, fill, outline=BLACK, light=WHITE, dark=GREY):
        """Outlined raised panel."""
        self.rect(x0, y0, x1, y1, fill)
        self.frame(x0, y0, x1, y1, outline)
        self.bevel(x0 + 1, y0 + 1, x1 - 1, y1 - 1, light, dark)

    def paint(self, mask, c, dx=0, dy=0):
        for (x, y) in mask:
            self.set(x + dx, y + dy, c)


# ---- shapes as pixel sets, so they can be filled, outlined, shadowed ----

def poly_mask(pts):
    """Scanline fill sampled at pixel centres."""
    mask = set()
    ys = [p[1] for p in pts]
    for y in range(int(math.floor(min(ys))), int(math.ceil(max(ys))) + 1):
        cy = y + 0.5
        xs = []
        n = len(pts)
        for i in range(n):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
            if (ay <= cy < by) or (by <= cy < ay):
                xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            for x in range(int(math.ceil(a - 0.5)), int(math.ceil(b - 0.5))):
                mask.add((x, y))
    return mask


def ellipse_mask(cx, cy, rx, ry):
    """Centre and radii in pixel-edge coordinates (cx=10.0 is the edge between 9 and 10)."""
    mask = set()
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            u, v = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
            if u * u + v * v <= 1.0:
                mask.add((x, y))
    return mask


def rect_mask(x0, y0, x1, y1):
    return {(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)}


def edge_of(mask):
    """Pixels of the mask that touch the outside (4-neighbourhood)."""
    return {(x, y) for (x, y) in mask
            if not {(x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)} <= mask}


def grow(mask):
    out = set(mask)
    for (x, y) in mask:
        out |= {(x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)}
    return out


def shift(mask, dx, dy):
    return {(x + dx, y + dy) for (x, y) in mask}


def emboss(cv, mask, body, light, dark, outline=BLACK, depth=1):
    """Solid shape lit from the top left, with an outline around it.

    Each rim pixel looks at where the outside lies around it, so slanted and
    curved edges shade evenly instead of flickering between light and dark."""
    cv.paint(grow(mask) - mask, outline)
    cv.paint(mask, body)
    for (x, y) in mask:
        near = [(dx, dy) for dy in range(-depth, depth + 1) for dx in range(-depth, depth + 1)
                if abs(dx) + abs(dy) <= depth and (x + dx, y + dy) not in mask]
        if not near:
            continue
        toward_light = -sum(dx + dy for dx, dy in near)
        if toward_light > 0:
            cv.set(x, y, light)
        elif toward_light < 0:
            cv.set(x, y, dark)


# ---- stroke letters: centre lines in an 8-unit-high grid, drawn thick ----

def _arc(cx, cy, rx, ry, a0, a1, steps=24):
    """Degrees, 0 = right, 90 = down (screen coordinates)."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps)))
            for i in range(steps + 1)]


def _glyph(ch, w):
    """Polylines for one letter of grid width w; the top is y=0, the baseline y=8."""
    m = 4.0  # middle bar height
    if ch == 'O':
        r = min(w / 2.0, 3.0)
        return [[(r, 0), (w - r, 0)] + _arc(w - r, r, r, r, -90, 0)[1:]
                + [(w, 8 - r)] + _arc(w - r, 8 - r, r, r, 0, 90)[1:]
                + [(r, 8)] + _arc(r, 8 - r, r, r, 90, 180)[1:]
                + [(0, r)] + _arc(r, r, r, r, 180, 270)[1:]]
    if ch == 'R':
        r = 2.0
        return [[(0, 8), (0, 0), (w - r, 0)] + _arc(w - r, r, r, r, -90, 90)[1:] + [(0, m)],
                [(w - r - 0.5, m), (w, 8)]]
    if ch == 'B':
        r1, r2 = 2.0, 2.0
        return [[(0, m), (0, 0), (w - r1 - 0.6, 0)]
                + _arc(w - r1 - 0.6, r1, r1, r1, -90, 90)[1:] + [(0, m)],
                [(0, m), (w - r2, m)] + _arc(w - r2, m + r2, r2, r2, -90, 90)[1:]
                + [(0, 8), (0, m)]]
    if ch == 'F':
        return [[(w, 0), (0, 0), (0, 8)], [(0, m), (w - 1, m)]]
    if ch == 'E':
        return [[(w, 0), (0, 0), (0, 8), (w, 8)], [(0, m), (w - 1, m)]]
    if ch == 'N':
        return [[(0, 8), (0, 0), (w, 8), (w, 0)]]
    if ch == 'T':
        return [[(0, 0), (w, 0)], [(w / 2.0, 0), (w / 2.0, 8)]]
    if ch == 'X':
        return [[(0, 0), (w, 8)], [(w, 0), (0, 8)]]
    if ch == 'I':
        return [[(w / 2.0, 0), (w / 2.0, 8)]]
    raise ValueError(ch)


def _seg_dist2(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    L = vx * vx + vy * vy
    t = 0.0 if L == 0 else max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / L))
    dx, dy = px - (ax + t * vx), py - (ay + t * vy)
    return dx * dx + dy * dy


def letter_mask(ch, x, y, pw, ph, stroke, grid_w=5.0):
    """One letter filling the pixel box (x, y, pw, ph) with strokes `stroke` pixels wide."""
    r = stroke / 2.0
    sx = (pw - stroke) / grid_w if grid_w else 0
    sy = (ph - stroke) / 8.0
    # Straight strokes land on whole pixels so they come out exactly `stroke` wide.
    half = 0.0 if int(stroke) % 2 == 0 else 0.5

    def snap(v, g):
        return math.floor(v - half + 0.5) + half if float(g * 2).is_integer() else v

    lines = [[(snap(x + r + gx * sx, gx), snap(y + r + gy * sy, gy)) for gx, gy in pl]
             for pl in _glyph(ch, grid_w)]
    mask = set()
    lim = r * r + 1e-6
    for j in range(y - 1, y + ph + 1):
        for i in range(x - 1, x + pw + 1):
            cx, cy = i + 0.5, j + 0.5
            for pl in lines:
                if any(_seg_dist2(cx, cy, *pl[k], *pl[k + 1]) <= lim for k in range(len(pl) - 1)):
                    mask.add((i, j))
                    break
    return mask


def word_mask(letters, x, y, ph, stroke, gap):
    """letters: list of (letter, pixel width, grid width)."""
    mask = set()
    for ch, pw, gw in letters:
        mask |= letter_mask(ch, x, y, pw, ph, stroke, gw)
        x += pw + gap
    return mask


# ---- a tiny pixel font for the smallest lettering ----

TINY = {
    'O': [".##.", "#..#", "#..#", "#..#", "#..#", ".##."],
    'R': ["###.", "#..#", "#..#", "###.", "#.#.", "#..#"],
    'B': ["###.", "#..#", "###.", "#..#", "#..#", "###."],
}


def tiny_text(cv, text, x, y, c):
    for ch in text:
        for j, row in enumerate(TINY[ch]):
            for i, b in enumerate(row):
                if b == '#':
                    cv.set(x + i, y + j, c)
        x += len(TINY[ch][0]) + 1


# ---- file writers ----

def _pixel_rows(cv, bottom_up=True):
    rows = range(cv.h - 1, -1, -1) if bottom_up else range(cv.h)
    stride = ((cv.w * 4 + 31) // 32) * 4
    out = bytearray()
    for y in rows:
        row = bytearray(stride)
        for x in range(cv.w):
            c = cv.px[y][x]
            c = 0 if c is CLEAR else c
            row[x // 2] |= c << (4 if x % 2 == 0 else 0)
        out += row
    return bytes(out)


def _palette_bytes():
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)


def _info_header(w, h, image_size):
    return struct.pack('<IiiHHIIiiII', 40, w, h, 1, 4, 0, image_size, 0, 0, 16, 16)


def write_bmp(cv, rel):
    pixels = _pixel_rows(cv)
    offset = 14 + 40 + 64
    data = (struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
            + _info_header(cv.w, cv.h, len(pixels)) + _palette_bytes() + pixels)
    _save(rel, data)


def write_ico(cv, rel):
    assert cv.w == 32 and cv.h == 32
    xor = _pixel_rows(cv)
    mask = bytearray()
    for y in range(cv.h - 1, -1, -1):
        bits = 0
        for x in range(32):
            if cv.px[y][x] is CLEAR:
                bits |= 1 << (31 - x)
        mask += struct.pack('>I', bits)
    image = _info_header(32, 64, len(xor) + len(mask)) + _palette_bytes() + xor + bytes(mask)
    data = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 32, 32, 16, 0, 1, 4, len(image), 22) + image
    _save(rel, data)


# ---- PNG, for the desktop's icon theme ----

def _rgba(cv):
    """The canvas as rows of (r, g, b, a); CLEAR pixels are fully transparent."""
    return [[(0, 0, 0, 0) if c is CLEAR else PALETTE[c] + (255,) for c in row] for row in cv.px]


def _enlarged(px, factor):
    """Each pixel becomes a factor x factor block: no smoothing, the pixels stay crisp."""
    return [[p for p in row for _ in range(factor)] for row in px for _ in range(factor)]


def _shrunk(px, factor):
    """Each factor x factor block becomes its average, weighted by alpha."""
    out = []
    for y in range(0, len(px), factor):
        row = []
        for x in range(0, len(px[0]), factor):
            block = [px[y + j][x + i] for j in range(factor) for i in range(factor)]
            alpha = sum(p[3] for p in block)
            if alpha == 0:
                row.append((0, 0, 0, 0))
                continue
            rgb = tuple((sum(p[k] * p[3] for p in block) + alpha // 2) // alpha for k in range(3))
            row.append(rgb + ((alpha + len(block) // 2) // len(block),))
        out.append(row)
    return out


def _png_chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)


def _png(px):
    h, w = len(px), len(px[0])
    raw = b''.join(b'\x00' + bytes(v for p in row for v in p) for row in px)
    return (b'\x89PNG\r\n\x1a\n'
            + _png_chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + _png_chunk(b'IDAT', zlib.compress(raw, 9))
            + _png_chunk(b'IEND', b''))


def icon_png(size):
    """A writer of the 32 x 32 icon at another size: 16 averaged down, 48 from a threefold
    enlargement averaged by two, 256 enlarged eightfold without smoothing."""
    def write(cv, rel):
        assert cv.w == 32 and cv.h == 32
        px = _rgba(cv)
        if size == 16:
            px = _shrunk(px, 2)
        elif size == 48:
            px = _shrunk(_enlarged(px, 3), 2)
        elif size != 32:
            assert size % 32 == 0
            px = _enlarged(px, size // 32)
        _save(rel, _png(px))
    return write


def _save(rel, data):
    path = os.path.join(RES, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


# ---- the pictures ----

def drop_shadow(cv, mask, d=2, c=GREY):
    cv.paint(shift(mask, d, d) - mask, c)


def text_lines(cv, x, y, widths, c, step=3):
    for i, w in enumerate(widths):
        if w:
            cv.hline(x, x + w - 1, y + i * step, c)


def printer_button():
    cv = Canvas(50, 50)
    body = rect_mask(6, 26, 43, 40) | poly_mask([(11, 19), (39, 19), (44, 26), (6, 26)])
    drop_shadow(cv, body | rect_mask(14, 5, 35, 19))
    # paper waiting at the back
    cv.rect(14, 5, 35, 19, WHITE)
    cv.frame(14, 5, 35, 19, BLACK)
    text_lines(cv, 17, 8, [14, 10, 16, 8], GREY)
    # the body: slanted top, then the front
    top = poly_mask([(11, 19), (39, 19), (44, 26), (6, 26)])
    cv.paint(top, SILVER)
    cv.paint(edge_of(top), BLACK)
    cv.hline(12, 38, 20, WHITE)
    cv.rect(12, 22, 37, 23, BLACK)  # paper slot
    cv.box(6, 26, 43, 40, SILVER)
    cv.hline(7, 42, 39, GREY)
    # printed sheet coming out of the front
    cv.rect(11, 30, 38, 31, BLACK)
    cv.rect(13, 32, 36, 44, WHITE)
    cv.frame(13, 32, 36, 44, BLACK)
    cv.hline(14, 35, 32, GREY)
    text_lines(cv, 16, 35, [15, 11, 17, 9], BLACK)
    cv.rect(39, 28, 40, 29, LIME)
    cv.set(40, 29, GREEN)
    return cv


def disk_button():
    cv = Canvas(50, 50)
    # square body with the top-right corner cut at 45 degrees
    shape = {(x, y) for (x, y) in rect_mask(7, 7, 43, 43) if x - y <= 32}
    drop_shadow(cv, shape)
    cv.paint(shape, NAVY)
    cv.paint(edge_of(shape), BLACK)
    cv.hline(8, 39, 8, BLUE)
    cv.vline(8, 8, 42, BLUE)
    # metal shutter with its window onto the disc
    cv.box(15, 7, 34, 20, SILVER, BLACK, WHITE, GREY)
    cv.rect(27, 9, 31, 18, NAVY)
    cv.vline(27, 9, 18, BLACK)
    cv.hline(27, 31, 9, BLACK)
    # label
    cv.rect(12, 25, 38, 42, WHITE)
    cv.frame(12, 25, 38, 43, BLACK)
    cv.rect(13, 26, 37, 27, RED)
    text_lines(cv, 15, 31, [20, 16, 20, 12], GREY)
    return cv


def arrow_h(cv, x0, x1, y, c, head=3):
    """Two-headed horizontal arrow, tips at x0 and x1."""
    cv.hline(x0, x1, y, c)
    for k in range(head):
        cv.vline(x0 + k, y - k, y + k, c)
        cv.vline(x1 - k, y - k, y + k, c)


def arrow_v(cv, x, y0, y1, c, head=3):
    cv.vline(x, y0, y1, c)
    for k in range(head):
        cv.hline(x - k, x + k, y0 + k, c)
        cv.hline(x - k, x + k, y1 - k, c)


def page_setup_button():
    cv = Canvas(100, 50)
    L, T, R, B = 12, 6, 85, 43
    fold = 9
    page = poly_mask([(L, T), (R + 1 - fold, T), (R + 1, T + fold), (R + 1, B + 1), (L, B + 1)])
    drop_shadow(cv, page)
    cv.paint(page, WHITE)
    cv.paint(edge_of(page), BLACK)
    # the turned-down corner
    flap = poly_mask([(R + 1 - fold, T), (R + 1 - fold, T + fold), (R + 1, T + fold)])
    cv.paint(flap, SILVER)
    cv.paint(edge_of(flap), BLACK)
    cv.line(R + 1 - fold + 1, T + 1, R - 1, T + fold - 1, GREY)
    # margins: dashed guides, with the text kept inside them
    ml, mt, mr, mb = L + 17, T + 14, R - 17, B - 6
    cv.dashed_v(ml, T + 2, B - 2, BLUE)
    cv.dashed_v(mr, T + 2, B - 2, BLUE)
    cv.dashed_h(L + 2, R - 2, mt, BLUE)
    cv.dashed_h(L + 2, R - 2, mb, BLUE)
    text_lines(cv, ml + 3, mt + 3, [30, 24, 34, 18, 28], GREY, step=3)
    arrow_h(cv, L + 2, ml - 2, mt + 9, RED)
    arrow_h(cv, mr + 2, R - 2, mt + 9, RED)
    arrow_v(cv, ml + 22, T + 2, mt - 2, RED)
    return cv


def font_button():
    cv = Canvas(50, 50)
    word = word_mask([('F', 8, 4), ('O', 10, 5), ('N', 9, 5), ('T', 9, 5)], 4, 16, 18, 3, 2)
    cv.paint(shift(word, 1, 1), GREY)
    cv.paint(word, NAVY)
    # engraved rule under the word, so it reads as lettering, not a label
    cv.hline(4, 45, 37, BLACK)
    cv.hline(5, 46, 38, WHITE)
    return cv


def exit_button():
    cv = Canvas(50, 50)
    # hangers
    cv.vline(14, 5, 11, GREY)
    cv.vline(35, 5, 11, GREY)
    cv.vline(15, 5, 11, WHITE)
    cv.vline(36, 5, 11, WHITE)
    board = rect_mask(5, 12, 44, 39)
    drop_shadow(cv, board)
    cv.paint(board, GREEN)
    cv.frame(5, 12, 44, 39, BLACK)
    cv.frame(7, 14, 42, 37, WHITE)
    word = word_mask([('E', 6, 4), ('X', 7, 5), ('I', 2, 0), ('T', 7, 5)], 11, 17, 11, 2, 2)
    cv.paint(word, WHITE)
    # arrow to the way out
    cv.rect(14, 31, 32, 32, WHITE)
    for k in range(0, 4):
        cv.vline(32 + k, 28 + k, 35 - k, WHITE)
    return cv


def brush_one():
    cv = Canvas(8, 8)
    for (x, y) in [(1, 1), (5, 5)]:
        cv.set(x, y, WHITE)
    return cv


def brush_two():
    cv = Canvas(8, 8)
    for (x, y) in [(2, 1), (6, 3), (0, 5), (4, 7)]:
        cv.set(x, y, GREY)
    return cv


def listing_text(cv, x, y, x_end, seed, c):
    """One row of monospaced 'characters': 2x2 blocks in words of varying length."""
    n = seed
    while x < x_end:
        n = (n * 73 + 41) % 101
        for _ in range(2 + n % 7):
            if x + 1 > x_end:
                return
            cv.rect(x, y, x + 1, y + 1, c)
            x += 3
        x += 3


def logo():
    cv = Canvas(225, 125)
    L, T, R, B = 6, 6, 216, 116
    sheet = rect_mask(L, T, R, B)
    drop_shadow(cv, sheet, 3)
    cv.paint(sheet, WHITE)
    # ruled bands of listing paper, between the tractor strips
    band = 12
    for y in range(T + 1, B, band * 2):
        cv.rect(L + 14, y, R - 14, min(y + band - 1, B - 1), SILVER)
    for x in (L + 13, R - 13):
        cv.dashed_v(x, T + 1, B - 1, GREY, 1, 1)
    # punched holes: dark rim where the paper edge shades them
    for y in range(T + 6, B - 3, 10):
        for cx in (L + 6, R - 6):
            hole = ellipse_mask(cx + 0.5, y + 0.5, 2.6, 2.6)
            cv.paint(hole, SILVER)
            cv.paint({p for p in edge_of(hole) if p[0] <= cx and p[1] <= y or p[0] + p[1] < cx + y}, GREY)
    cv.frame(L, T, R, B, BLACK)
    # fold between two pages: perforation, and the notches torn at the edges
    fy = T + band * 4 + 6
    cv.dashed_h(L + 1, R - 1, fy, GREY, 2, 2)
    for x, s_ in ((L, 1), (R, -1)):
        for k in range(4):
            cv.vline(x + s_ * k, fy - 3 + k, fy + 3 - k, SILVER)
            cv.set(x + s_ * k, fy - 4 + k, BLACK)
            cv.set(x + s_ * k, fy + 4 - k, BLACK)
    # printed lines above and below the name
    for i, y in enumerate((T + 3, T + 8, B - 11, B - 6)):
        listing_text(cv, L + 19, y, R - 20 - (i * 37) % 60, i + 3, GREY)
    name = word_mask([('O', 52, 5), ('R', 46, 5), ('B', 46, 5)], 31, 27, 70, 15, 10)
    cv.paint(shift(name, 4, 4), GREY)
    emboss(cv, name, BLUE, CYAN, NAVY, BLACK, 2)
    return cv


def main_icon():
    cv = Canvas(32, 32, CLEAR)
    # fan-fold paper feeding in at the back
    cv.rect(7, 0, 24, 13, WHITE)
    cv.frame(7, 0, 24, 13, BLACK)
    for y in range(1, 13, 3):
        cv.set(9, y, GREY)
        cv.set(22, y, GREY)
    text_lines(cv, 11, 2, [9, 6], NAVY)
    cv.dashed_h(8, 23, 7, GREY, 1, 1)  # fold between pages
    text_lines(cv, 11, 9, [10, 7], NAVY)
    # body
    top = poly_mask([(4, 11), (27, 11), (31, 16), (0, 16)])
    cv.paint(top, SILVER)
    cv.paint(edge_of(top), BLACK)
    cv.hline(5, 26, 12, WHITE)
    cv.hline(7, 24, 13, BLACK)
    cv.box(0, 16, 31, 27, SILVER)
    cv.rect(3, 19, 28, 19, BLACK)
    # printed sheet folding out of the front
    cv.rect(5, 20, 26, 31, WHITE)
    cv.frame(5, 20, 26, 31, BLACK)
    tiny_text(cv, "ORB", 9, 22, BLUE)
    cv.hline(8, 23, 29, GREY)
    cv.rect(28, 22, 29, 23, LIME)
    return cv


def reading_icon():
    cv = Canvas(32, 32, CLEAR)
    L, T, R, B = 3, 1, 22, 29
    fold = 6
    page = poly_mask([(L, T), (R + 1 - fold, T), (R + 1, T + fold), (R + 1, B + 1), (L, B + 1)])
    cv.paint(page, WHITE)
    cv.paint(edge_of(page), BLACK)
    flap = poly_mask([(R + 1 - fold, T), (R + 1 - fold, T + fold), (R + 1, T + fold)])
    cv.paint(flap, SILVER)
    cv.paint(edge_of(flap), BLACK)
    text_lines(cv, 6, 5, [9, 12, 14, 10, 15, 8, 13, 11], GREY, step=3)
    # magnifier lens over the lines, handle to the bottom right
    lens = ellipse_mask(18, 17, 7, 7)
    glass = ellipse_mask(18, 17, 5, 5)
    for k in range(0, 7):
        cv.rect(22 + k, 21 + k, 24 + k, 23 + k, MAROON)
    cv.line(23, 22, 29, 28, RED)
    cv.paint(lens, BLACK)
    cv.paint(glass, CYAN)
    text_lines(cv, 14, 14, [7, 9, 6], NAVY, step=3)
    cv.paint({p for p in edge_of(glass) if p[0] + p[1] <= 31}, WHITE)
    cv.set(15, 14, WHITE)
    return cv


PICTURES = [
    ('bitmaps/ORB_Bn1.bmp', printer_button, write_bmp),
    ('bitmaps/ORB_Bn2.bmp', disk_button, write_bmp),
    ('bitmaps/ORB_Bn3.bmp', page_setup_button, write_bmp),
    ('bitmaps/ORB_Bn4.bmp', font_button, write_bmp),
    ('bitmaps/ORB_Bn5.bmp', exit_button, write_bmp),
    ('bitmaps/ORB_Brush1.bmp', brush_one, write_bmp),
    ('bitmaps/ORB_Brush2.bmp', brush_two, write_bmp),
    ('bitmaps/ORB_Logo.bmp', logo, write_bmp),
    ('icons/ORB_Icon.ico', main_icon, write_ico),
    ('icons/TS_Icon1.ico', reading_icon, write_ico),
] + [('desktop/icons/%dx%d/orb.png' % (size, size), main_icon, icon_png(size)) for size in (16, 32, 48, 256)]


def main():
    for rel, draw, write in PICTURES:
        write(draw(), rel)
        print(rel)


if __name__ == '__main__':
    main()
