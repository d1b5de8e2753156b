#!/usr/bin/env python3
"""Writes the sample chapter's zone images: RGBA PNGs whose opaque pixels are a zone's shape.

Most zones of the sample map are rectangles and need no image; these few have shapes of their
own. Each image is the size of its zone's frame in content/GD-Zones.lua and is placed at the
frame's corner. Run it from anywhere; it writes into content/GD-Zones/ and prints the sizes:

    tools/mapgen/make_zone_images.py
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "GD-Zones")


def png(width, height, inside, colour):
    """An RGBA PNG: `colour` where inside(x, y) holds, transparent elsewhere."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(colour + (255,) if inside(x + 0.5, y + 0.5) else (0, 0, 0, 0))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def ellipse(width, height):
    cx, cy, rx, ry = width / 2, height / 2, width / 2, height / 2
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def polygon(points):
    """Even-odd rule point-in-polygon."""
    def inside(x, y):
        result = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                result = not result
        return result
    return inside


# name: (width, height, shape, colour) -- sizes as the frames in GD-Zones.lua give them.
ZONES = {
    # A mountain lake across the woods and the wolves' valley.
    "BlackTarn": (110, 100, ellipse(110, 100), (40, 60, 90)),
    # The fells: a jagged ridge over most of their tile, the foothills left to no one.
    "Skyfell": (180, 156, polygon([(0, 150), (20, 60), (45, 90), (70, 10), (95, 70), (120, 30), (150, 95),
                                   (180, 40), (180, 156), (0, 156)]), (120, 110, 100)),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (width, height, shape, colour) in ZONES.items():
        path = os.path.join(OUT, name + ".png")
        data = png(width, height, shape, colour)
        with open(path, "wb") as f:
            f.write(data)
        print(f"{path}: {len(data)} bytes")


if __name__ == "__main__":
    main()
