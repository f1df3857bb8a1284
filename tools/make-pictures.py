#!/usr/bin/env python3
"""Draws the suite's simple pictures and writes them as PNG files."""
import math
import struct
import sys
import zlib
from pathlib import Path


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def supersampled(pixel, scale, samples=4):
    """The drawing of `pixel` `scale` times larger: each of its pixels is the
    mean of samples x samples points of the drawing, which is asked for them
    at fractional coordinates (x + 0.5 is then the point itself), so that
    its edges are smooth rather than enlarged steps."""
    count = samples * samples

    def pixel_at_scale(x, y):
        r = g = b = a = 0.0
        for j in range(samples):
            for i in range(samples):
                pr, pg, pb, pa = pixel((x + (i + 0.5) / samples) / scale - 0.5,
                                       (y + (j + 0.5) / samples) / scale - 0.5)
                r += pr * pa
                g += pg * pa
                b += pb * pa
                a += pa
        if a == 0:
            return (0, 0, 0, 0)
        return (round(r / a), round(g / a), round(b / a), round(a / count))
    return pixel_at_scale


def write_pngs(out, name, width, height, pixel, smooth=False):
    """The picture as `name`.png and, twice as large for high-density
    screens, as `name`@2x.png, which Qt picks there; `smooth` smooths the
    edges of the first as well."""
    write_png(out / (name + ".png"), width, height, supersampled(pixel, 1) if smooth else pixel)
    write_png(out / (name + "@2x.png"), 2 * width, 2 * height, supersampled(pixel, 2))


def inside_rounded(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def logo(x, y):
    """A navy calculator with a display and a keypad, the '=' key in amber."""
    transparent = (0, 0, 0, 0)
    if not inside_rounded(x + 0.5, y + 0.5, 4, 2, 60, 62, 8):
        return transparent
    if inside_rounded(x + 0.5, y + 0.5, 11, 8, 53, 22, 3):
        return (214, 236, 214, 255)
    for row in range(3):
        for col in range(3):
            left, top = 11 + col * 15, 27 + row * 11
            if left <= x + 0.5 <= left + 12 and top <= y + 0.5 <= top + 9:
                amber = row == 2 and col == 2
                return (240, 160, 32, 255) if amber else (236, 240, 248, 255)
    return (28, 46, 112, 255)


NAVY = (28, 46, 112, 255)
CLEAR = (0, 0, 0, 0)


def nav(direction, bar):
    """A navy arrowhead pointing left or right, with a bar for first/last."""
    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        if direction == "left":
            depth = cx - 4 if not bar else cx - 6
        else:
            depth = 12 - cx if not bar else 10 - cx
        if 0 <= depth <= 7 and abs(cy - 8) <= depth * 0.85 + 0.5:
            return NAVY
        if bar and 3 <= cy <= 13 and ((direction == "left" and 3 <= cx <= 5) or (direction == "right" and 11 <= cx <= 13)):
            return NAVY
        return CLEAR
    return pixel


def vertical(direction):
    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        depth = cy - 4 if direction == "up" else 12 - cy
        if 0 <= depth <= 7 and abs(cx - 8) <= depth * 0.85 + 0.5:
            return NAVY
        return CLEAR
    return pixel


def magnifier(sign):
    """A lens with a handle; a minus or plus in it, or a small page to fit."""
    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        d = ((cx - 6.5) ** 2 + (cy - 6.5) ** 2) ** 0.5
        if 4.2 <= d <= 5.6:
            return NAVY
        if cx >= 10 and cy >= 10 and abs((cx - 10) - (cy - 10)) <= 1.3 and cx <= 15 and cy <= 15:
            return NAVY
        if d < 4.2:
            if sign in "-+" and abs(cy - 6.5) <= 0.8 and abs(cx - 6.5) <= 2.6:
                return NAVY
            if sign == "+" and abs(cx - 6.5) <= 0.8 and abs(cy - 6.5) <= 2.6:
                return NAVY
            if sign == "fit" and 4.5 <= cx <= 8.5 and 4 <= cy <= 9 and not (5.5 <= cx <= 7.5 and 5 <= cy <= 8):
                return NAVY
            return (255, 255, 255, 255)
        return CLEAR
    return pixel



BLUE = (17, 71, 208, 255)
AMBER = (240, 160, 32, 255)
WHITE = (255, 255, 255, 255)

# Block letters of 5 x 7 cells for the banner's name.
LETTERS = {
    "P": ["1111.", "1...1", "1...1", "1111.", "1....", "1....", "1...."],
    "E": ["11111", "1....", "1....", "1111.", "1....", "1....", "11111"],
    "N": ["1...1", "11..1", "1.1.1", "1.1.1", "1..11", "1...1", "1...1"],
    "T": ["11111", "..1..", "..1..", "..1..", "..1..", "..1..", "..1.."],
    "A": [".111.", "1...1", "1...1", "11111", "1...1", "1...1", "1...1"],
    "R": ["1111.", "1...1", "1...1", "1111.", "1.1..", "1..1.", "1...1"],
    "Z": ["11111", "....1", "...1.", "..1..", ".1...", "1....", "11111"],
    "D": ["1111.", "1...1", "1...1", "1...1", "1...1", "1...1", "1111."],
    "O": [".111.", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."],
    " ": ["....."] * 7,
}


def text_cells(text, cell, left, top):
    """The set of pixels that the block letters of `text` cover."""
    covered = set()
    x0 = left
    for ch in text:
        rows = LETTERS[ch]
        for r, row in enumerate(rows):
            for c, bit in enumerate(row):
                if bit == "1":
                    for dy in range(cell):
                        for dx in range(cell):
                            covered.add((x0 + c * cell + dx, top + r * cell + dy))
        x0 += 6 * cell
    return covered


def banner():
    """A blue band fading to the right, the small logo and the suite's name."""
    name = text_cells("PENTARA ZADOZOZ", 3, 70, 10)

    def pixel(x, y):
        if (math.floor(x + 0.5), math.floor(y + 0.5)) in name:
            return WHITE
        if 46 <= y + 0.5 <= 48 and 70 <= x + 0.5 <= 337:
            return AMBER
        # The calculator logo at half size on the left.
        if 10 <= x + 0.5 < 42 and 10 <= y + 0.5 < 42:
            lx, ly = (x - 10) * 2, (y - 10) * 2
            c = logo(lx, ly)
            if c[3]:
                return (255, 255, 255, 255) if c == (28, 46, 112, 255) else c
        t = x / 454
        r = int(17 + (28 - 17) * t)
        g = int(71 + (46 - 71) * t)
        b = int(208 + (112 - 208) * t)
        return (r, g, b, 255)
    return pixel


def in_circle(x, y, cx, cy, radius):
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius ** 2


def badge(inner):
    """A round blue badge of 72 x 72 with a white drawing on it."""
    def pixel(x, y):
        if not in_circle(x, y, 36, 36, 34):
            return CLEAR
        if not in_circle(x, y, 36, 36, 32):
            return NAVY
        if inner(x + 0.5, y + 0.5):
            return WHITE
        return BLUE
    return pixel


def wages(x, y):
    """A banknote with a coin on it."""
    note = 14 <= x <= 52 and 22 <= y <= 44 and not (18 <= x <= 48 and 26 <= y <= 40)
    dot = (x - 33) ** 2 + (y - 33) ** 2 <= 20
    coin = 40 <= x and (x - 48) ** 2 + (y - 46) ** 2 <= 110 and not (x - 48) ** 2 + (y - 46) ** 2 <= 60
    return note or dot or coin


def interest(x, y):
    """A percent sign."""
    ring1 = 12 <= (x - 25) ** 2 + (y - 25) ** 2 <= 42
    ring2 = 12 <= (x - 47) ** 2 + (y - 47) ** 2 <= 42
    slash = abs((x - 36) + (y - 36)) <= 3 and 18 <= x <= 54
    return ring1 or ring2 or slash


def travels(x, y):
    """A suitcase with a handle."""
    case = 14 <= x <= 58 and 26 <= y <= 54 and not (17 <= x <= 55 and 29 <= y <= 51)
    handle = 28 <= x <= 44 and 18 <= y <= 26 and not (31 <= x <= 41 and 21 <= y <= 26)
    straps = (25 <= x <= 27 or 45 <= x <= 47) and 29 <= y <= 51
    return case or handle or straps


def verifiers(x, y):
    """A check mark."""
    a = abs((y - 40) - (x - 20)) <= 3.2 and 18 <= x <= 32
    b = abs((y - 52) + (x - 32) * 1.0) <= 3.2 and 30 <= x <= 56
    return a or b


def converters(x, y):
    """Two arrows pointing opposite ways."""
    top = 26 <= y <= 30 and 16 <= x <= 48
    head1 = 48 <= x <= 58 and abs(y - 28) <= (58 - x) * 0.8
    bottom = 42 <= y <= 46 and 24 <= x <= 56
    head2 = 14 <= x <= 24 and abs(y - 44) <= (x - 14) * 0.8
    return top or head1 or bottom or head2


def miscellaneous(x, y):
    """Four small squares of a grid."""
    for left in (18, 38):
        for top in (18, 38):
            if left <= x <= left + 15 and top <= y <= top + 15:
                return True
    return False


def bullet(x, y):
    """A small blue arrowhead pointing right."""
    cx, cy = x + 0.5, y + 0.5
    depth = cx - 1
    if 0 <= depth <= 7 and abs(cy - 5) <= (7 - depth) * 0.6 + 0.5:
        return BLUE
    return CLEAR



# The programs' own icons: a round badge as launchpad's group pictures, with
# a white drawing of what the program computes. Each drawing is a test of a
# point in the badge's 72 x 72 square; the icon is drawn at every size of the
# desktop's icon theme, each pixel averaged over several points.
ICON_SIZES = (16, 32, 48, 64, 128, 256)


def ring(x, y, cx, cy, outer, inner):
    d = (x - cx) ** 2 + (y - cy) ** 2
    return inner ** 2 <= d <= outer ** 2


def frame(x, y, left, top, right, bottom, width):
    inside = left <= x <= right and top <= y <= bottom
    hole = left + width < x < right - width and top + width < y < bottom - width
    return inside and not hole


def in_grid(x, y, rows, cols, left, top, step_x, step_y, width, height):
    """Whether the point lies on one of a grid's keys or boxes."""
    for row in range(rows):
        for col in range(cols):
            l, t = left + col * step_x, top + row * step_y
            if l <= x <= l + width and t <= y <= t + height:
                return True
    return False


def icon_calculator(x, y):
    """launchpad: the suite's calculator with its display and keys."""
    if frame(x, y, 20, 12, 52, 60, 3):
        return True
    if 26 <= x <= 46 and 18 <= y <= 27:
        return True
    return in_grid(x, y, 3, 3, 26, 32, 8, 8, 4, 4)


def icon_bank(x, y):
    """acctverify: a bank's building, its pediment on three columns."""
    roof = 14 <= y <= 26 and abs(x - 36) <= (y - 14) * 1.8 + 1
    columns = 29 <= y <= 48 and any(c <= x <= c + 5 for c in (20, 33.5, 47))
    base = (50 <= y <= 53 and 16 <= x <= 56) or (55 <= y <= 58 and 13 <= x <= 59)
    return roof or columns or base


def icon_globe(x, y):
    """intlverify: a globe with its equator and a meridian."""
    if ring(x, y, 36, 36, 22, 18.5):
        return True
    if (x - 36) ** 2 + (y - 36) ** 2 > 22 ** 2:
        return False
    equator = abs(y - 36) <= 1.8
    meridian = abs(((x - 36) / 9) ** 2 + ((y - 36) / 21) ** 2 - 1) <= 0.17
    parallels = abs(abs(y - 36) - 11) <= 1.5
    return equator or meridian or parallels


def icon_weight(x, y):
    """weightconv: a weight with its handle."""
    body = 30 <= y <= 56 and abs(x - 36) <= 12 + (y - 30) * 0.35
    handle = ring(x, y, 36, 24, 9, 5) and y <= 30
    return body or handle


def icon_ruler(x, y):
    """lengthconv: a ruler with its marks."""
    if not frame(x, y, 12, 28, 60, 46, 2.5):
        if 12 <= x <= 60 and 28 <= y <= 46:
            for i in range(9):
                mark = 16 + i * 5
                depth = 12 if i % 2 == 0 else 7
                if mark <= x <= mark + 1.8 and 28 <= y <= 28 + depth:
                    return True
        return False
    return True


def icon_area(x, y):
    """areaconv: a square plot, hatched."""
    if frame(x, y, 16, 16, 56, 56, 3):
        return True
    return 16 <= x <= 56 and 16 <= y <= 56 and (x + y) % 9 < 2.2


def icon_cube(x, y):
    """volumeconv: a cube seen from above and aside."""
    def edge(x0, y0, x1, y1):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= 2.2 ** 2
    corners = [((14, 24), (44, 24)), ((44, 24), (44, 56)), ((44, 56), (14, 56)), ((14, 56), (14, 24)),
               ((14, 24), (28, 12)), ((44, 24), (58, 12)), ((28, 12), (58, 12)), ((58, 12), (58, 44)),
               ((44, 56), (58, 44))]
    return any(edge(a[0], a[1], b[0], b[1]) for a, b in corners)


def icon_calendar(x, y):
    """extfee: a calendar's page with the days marked."""
    if frame(x, y, 14, 18, 58, 58, 2.5):
        return True
    if 14 <= x <= 58 and 18 <= y <= 28:
        return True
    if (24 <= x <= 28 or 44 <= x <= 48) and 12 <= y <= 22:
        return True
    return in_grid(x, y, 3, 4, 19, 33, 9.5, 8, 5, 4.5)


def icon_plane(x, y):
    """foreigndiem: an aeroplane on its way."""
    fuselage = abs(x - 36) <= 3.5 and 12 <= y <= 58 and not (y < 16 and abs(x - 36) > (y - 12) + 0.5)
    wings = 28 <= y <= 40 and abs(x - 36) <= 24 and y >= 28 + abs(x - 36) * 0.45 and y <= 33 + abs(x - 36) * 0.3
    tail = 50 <= y <= 58 and abs(x - 36) <= 11 and y >= 50 + abs(x - 36) * 0.4
    return fuselage or wings or tail


def icon_house(x, y):
    """homeallow: a house with its door."""
    roof = 14 <= y <= 34 and abs(x - 36) <= (y - 14) * 1.15 + 2 and abs(x - 36) >= (y - 14) * 1.15 - 4.5
    walls = frame(x, y, 20, 32, 52, 58, 3)
    door = 31 <= x <= 41 and 42 <= y <= 58
    return roof or walls or door


def icon_bed(x, y):
    """lodgeflat: a bed with its pillow."""
    head = 12 <= x <= 17 and 18 <= y <= 56
    mattress = 17 <= x <= 60 and 38 <= y <= 46
    pillow = 20 <= x <= 32 and 30 <= y <= 36
    blanket = 33 <= x <= 60 and 30 <= y <= 37
    leg = 55 <= x <= 60 and 46 <= y <= 56
    return head or mattress or pillow or blanket or leg


def icon_bus(x, y):
    """townfare: a town's bus with its windows and wheels."""
    if inside_rounded(x, y, 12, 18, 60, 50, 5):
        window = 28 <= y <= 36 and any(w <= x <= w + 7.5 for w in (17, 28, 39, 50))
        return not window
    return in_circle(x - 0.5, y - 0.5, 22, 51, 5) or in_circle(x - 0.5, y - 0.5, 50, 51, 5)


PROGRAM_ICONS = (("launchpad", icon_calculator), ("acctverify", icon_bank), ("intlverify", icon_globe),
                 ("weightconv", icon_weight), ("lengthconv", icon_ruler), ("areaconv", icon_area),
                 ("volumeconv", icon_cube), ("extfee", icon_calendar), ("foreigndiem", icon_plane),
                 ("homeallow", icon_house), ("lodgeflat", icon_bed), ("townfare", icon_bus))


def scaled_badge(inner, size):
    """The badge drawn at `size` pixels, each pixel the mean of its points."""
    steps = 4 if size <= 64 else 2
    scale = 72 / size
    plain = badge(inner)

    def sample(u, v):
        # badge() takes the corner of a pixel of the 72 x 72 square.
        return plain(u - 0.5, v - 0.5)

    def pixel(x, y):
        r = g = b = a = 0
        for j in range(steps):
            for i in range(steps):
                c = sample((x + (i + 0.5) / steps) * scale, (y + (j + 0.5) / steps) * scale)
                r, g, b, a = r + c[0] * c[3], g + c[1] * c[3], b + c[2] * c[3], a + c[3]
        if a == 0:
            return CLEAR
        return (round(r / a), round(g / a), round(b / a), round(a / (steps * steps)))
    return pixel


def write_program_icons(out):
    """Every program's icon at every size, as icons/<size>/<program>.png."""
    for size in ICON_SIZES:
        folder = out / "icons" / str(size)
        folder.mkdir(parents=True, exist_ok=True)
        for name, inner in PROGRAM_ICONS:
            write_png(folder / (name + ".png"), size, size, scaled_badge(inner, size))

def inside(px, py, left, top, right, bottom):
    """The point (px, py) lies in the rectangle from (left, top) to (right, bottom)."""
    return left <= px < right and top <= py < bottom


def calendar(disabled):
    """A page of a wall calendar with two rings, its month in a red band and
    a few days, one of them red; in greys when disabled."""
    if disabled:
        frame, band, light, side, page, day, mark = ((118, 118, 118, 255), (116, 116, 116, 255), (204, 204, 204, 255),
                                                     (205, 205, 205, 255), (217, 217, 217, 255), (118, 118, 118, 255),
                                                     (116, 116, 116, 255))
    else:
        frame, band, light, side, page, day, mark = ((64, 64, 64, 255), (192, 0, 0, 255), (245, 233, 233, 255),
                                                     (243, 243, 243, 255), WHITE, (64, 64, 64, 255), (192, 0, 0, 255))
    shadow = frame[:3] + (16,)

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        ring = inside(px, py, 4, 0, 5, 4) or inside(px, py, 11, 0, 12, 4)
        if ring:
            return frame
        if inside(px, py, 2, 3, 14, 14):
            if py < 6:
                return band
            if py < 7:
                return light
            for left in (4, 7, 10):
                for top in (7, 10):
                    if inside(px, py, left, top, left + 2, top + 2):
                        return mark if (left, top) == (10, 10) else day
            return side if px < 3 or px >= 13 else page
        if inside(px, py, 1, 2, 15, 15):
            return frame
        if inside(px, py, 15, 2, 16, 15) or inside(px, py, 1, 15, 15, 16):
            return shadow
        return CLEAR
    return pixel


def clear(disabled):
    """A cross of two strokes with round ends: red, or grey when disabled."""
    colour = (131, 131, 131, 255) if disabled else (192, 0, 0, 255)

    def to_stroke(px, py, ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - ax - t * dx, py - ay - t * dy)

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if min(to_stroke(px, py, 4.6, 4.6, 11.4, 11.4), to_stroke(px, py, 11.4, 4.6, 4.6, 11.4)) <= 1.5:
            return colour
        return CLEAR
    return pixel


if __name__ == "__main__":
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/pictures")
    out.mkdir(parents=True, exist_ok=True)
    write_pngs(out, "logo", 64, 64, logo)
    # The navigation and zoom glyphs of the print preview.
    for name, pixel in (("first", nav("left", True)), ("previous", nav("left", False)),
                        ("next", nav("right", False)), ("last", nav("right", True)),
                        ("up", vertical("up")), ("down", vertical("down")),
                        ("zoomout", magnifier("-")), ("zoomin", magnifier("+")), ("fit", magnifier("fit"))):
        write_pngs(out, name, 16, 16, pixel)
    # launchpad's banner, its group pictures and the bullet of its entries.
    write_pngs(out, "banner", 455, 52, banner())
    for name, inner in (("wages", wages), ("interest", interest), ("travels", travels),
                        ("verifiers", verifiers), ("converters", converters), ("miscellaneous", miscellaneous)):
        write_pngs(out, "group-" + name, 72, 72, badge(inner))
    write_pngs(out, "bullet", 9, 10, bullet)
    # The buttons of extfee's date fields, each with its disabled state.
    for disabled, suffix in ((False, ""), (True, "_disabled")):
        write_pngs(out, "calendar" + suffix, 16, 16, calendar(disabled))
        write_pngs(out, "clear" + suffix, 16, 16, clear(disabled), smooth=True)
    write_program_icons(out)
