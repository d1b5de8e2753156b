#!/usr/bin/env python3
"""Writes the sample chapter's myth pictures: simple RGB PNGs drawn here for the project.

"PicHearth" (The Hearth of Esla) is a hearth fire in the dark of a hall: a warm glow, a ring of
stones and flames. The myth dialog shows a myth's picture behind its page. Run it from anywhere;
it writes into content/GD/ and prints the sizes:

    tools/lore/make_myth_pictures.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "GD")


def png(width, height, colour_at):
    """An RGB PNG whose pixel (x, y) is colour_at(x, y)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(colour_at(x + 0.5, y + 0.5))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def hearth(width, height):
    cx, base = width / 2, height * 0.5
    dark, glow = (18, 12, 10), (150, 70, 22)

    def flame(x, y, centre, tall, wide):
        # A teardrop: round at the bottom, pointed at the top.
        if y > base or y < base - tall:
            return False
        up = (base - y) / tall
        half = wide * math.sin(math.pi * min(1.0, up * 1.15 + 0.05)) * (1.0 - up * 0.6)
        return abs(x - centre) <= half

    def colour(x, y):
        d = math.hypot((x - cx) / width, (y - base) / height)
        c = mix(glow, dark, d * 2.2)
        # The floor below the fire.
        if y > base:
            c = mix((70, 40, 22), (24, 16, 12), (y - base) / (height - base) + abs(x - cx) / width)
        # The ring of stones.
        for i in range(7):
            sx = cx + (i - 3) * width * 0.07
            if ((x - sx) / (width * 0.034)) ** 2 + ((y - base - 4) / (height * 0.035)) ** 2 <= 1.0:
                return mix((120, 112, 104), (64, 58, 54), (y - base + 10) / 24)
        if flame(x, y, cx, height * 0.36, width * 0.1):
            inner = flame(x, y, cx, height * 0.26, width * 0.05)
            return (255, 226, 120) if inner else (236, 122, 34)
        for offset, tall in ((-0.09, 0.22), (0.1, 0.25)):
            if flame(x, y, cx + offset * width, height * tall, width * 0.045):
                return (214, 92, 26)
        return c

    return png(width, height, colour)


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {"PicHearth": (480, 360, hearth)}
    for name, (w, h, draw) in pictures.items():
        path = os.path.join(OUT, name + ".png")
        with open(path, "wb") as f:
            f.write(draw(w, h))
        print(f"{name}.png {w}x{h}")


if __name__ == "__main__":
    main()
