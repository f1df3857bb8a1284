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


if __name__ == "__main__":
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/pictures")
    out.mkdir(parents=True, exist_ok=True)
    write_png(out / "logo.png", 64, 64, logo)
