#!/usr/bin/env python3
"""Draws the page's app icons (a tyre with a spark on the game's dark plate) as PNG files.

usage: make_icons.py OUT_DIR
Writes icon-192.png, icon-512.png, icon-maskable-512.png (the art inside the central safe
circle that launchers may crop to) and apple-touch-icon.png (180 px). Pure Python: zlib for
the PNG stream, 4x4 supersampling for smooth edges.
"""
import math
import os
import struct
import sys
import zlib

PLATE = (27, 31, 42)
TYRE = (40, 40, 46)
TREAD = (255, 138, 31)  # the money orange of the HUD
HUB = (230, 230, 236)
SPARK = (255, 214, 64)


def colour_at(x, y, art_scale, rounded):
    """Colour of the point (x, y) in [-1, 1]^2, or None outside the plate."""
    if rounded:
        # A rounded square plate (corner radius 0.22 of the side).
        r = 0.44
        qx, qy = max(abs(x) - (1 - r), 0.0), max(abs(y) - (1 - r), 0.0)
        if qx * qx + qy * qy > r * r:
            return None
    x, y = x / art_scale, y / art_scale
    d = math.hypot(x, y)
    a = math.atan2(y, x)
    # A four-pointed spark at the upper right, over the tyre's shoulder.
    sx, sy = x - 0.52, y + 0.52
    sd = abs(sx) ** 0.5 + abs(sy) ** 0.5
    if sd < 0.42:
        return SPARK
    if d < 0.16:
        return HUB
    if d < 0.40:
        # Five spokes on the rim's dark face.
        spoke = abs(math.sin(2.5 * a)) < 0.28 and d > 0.16
        return HUB if spoke else TYRE
    if d < 0.50:
        return HUB
    if d < 0.78:
        # Tread blocks around the tyre.
        block = (a * 18 / math.pi) % 2.0 < 1.1
        return TREAD if block or d < 0.56 else TYRE
    return PLATE


def draw(size, art_scale=1.0, rounded=True):
    ss = 4
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    x = ((px + (sx + 0.5) / ss) / size) * 2 - 1
                    y = ((py + (sy + 0.5) / ss) / size) * 2 - 1
                    c = colour_at(x, y, art_scale, rounded)
                    if c is None:
                        continue
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
                    acc[3] += 1
            n = ss * ss
            alpha = acc[3] / n
            if acc[3]:
                row += bytes((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                              round(alpha * 255)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    raw = b''.join(b'\x00' + r for r in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    icons = [('icon-192.png', 192, 1.0, True), ('icon-512.png', 512, 1.0, True),
             # Maskable: a full-bleed plate, the art within the central 80 % circle.
             ('icon-maskable-512.png', 512, 0.72, False), ('apple-touch-icon.png', 180, 1.0, False)]
    for name, size, scale, rounded in icons:
        with open(os.path.join(out, name), 'wb') as f:
            f.write(png(draw(size, scale, rounded), size))


if __name__ == '__main__':
    main()
