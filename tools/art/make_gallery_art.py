#!/usr/bin/env python3
"""Writes the small PNG pictures of the gallery scene (standard library only).

    tools/art/make_gallery_art.py            # writes assets/art/gallery_badge.png
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def badge(size=160):
    """A round badge: warm gradient, a white diamond, a soft dark rim, transparent outside."""
    rows = []
    c = (size - 1) / 2
    r = size / 2 - 2
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x - c, y - c)
            alpha = max(0.0, min(1.0, r - d + 0.5))
            t = y / (size - 1)
            col = (int(255 - 40 * t), int(170 - 90 * t), int(60 + 40 * t))
            if abs(x - c) + abs(y - c) < size * 0.28:
                col = (255, 250, 235)
            if d > r - 6:
                col = tuple(int(v * 0.6) for v in col)
            row.append(col + (int(alpha * 255 + 0.5),))
        rows.append(row)
    return rows


if __name__ == "__main__":
    out = os.path.join(ROOT, "assets", "art", "gallery_badge.png")
    write_png(out, 160, 160, badge(160))
    print(out)
