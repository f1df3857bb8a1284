#!/usr/bin/env python3
"""Draws the suite's simple pictures and writes them as PNG files."""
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
            if left <= x <= left + 11 and top <= y <= top + 8:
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


if __name__ == "__main__":
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/pictures")
    out.mkdir(parents=True, exist_ok=True)
    write_png(out / "logo.png", 64, 64, logo)
    # The navigation and zoom glyphs of the print preview.
    for name, pixel in (("first", nav("left", True)), ("previous", nav("left", False)),
                        ("next", nav("right", False)), ("last", nav("right", True)),
                        ("up", vertical("up")), ("down", vertical("down")),
                        ("zoomout", magnifier("-")), ("zoomin", magnifier("+")), ("fit", magnifier("fit"))):
        write_png(out / (name + ".png"), 16, 16, pixel)
