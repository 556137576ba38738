#!/usr/bin/env python3
"""Writes the UI's drawn sprites into data/sprites/ (no picture files come from
outside): bar_frame.png, the rounded ring that frames a progress bar, drawn
over the bar with a gap between ring and fill. Run from the repository root;
the output is the same on every run."""
import math
import struct
import zlib

W, H = 64, 40          # the ring's box, in pixels
RADIUS = 20            # its corners: a pill at this height
THICK = 3.0            # the ring's width


def rounded_box_distance(x, y):
    """Signed distance from the pixel centre (x, y) to the pill's outline (negative inside)."""
    cx, cy = W / 2, H / 2
    qx = abs(x - cx) - (W / 2 - RADIUS)
    qy = abs(y - cy) - (H / 2 - RADIUS)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - RADIUS


def alpha(x, y):
    d = rounded_box_distance(x + 0.5, y + 0.5)
    # Coverage of the band -THICK..0 inside the outline, one pixel of smoothing each side.
    inner = min(max(d + THICK + 0.5, 0), 1)
    outer = min(max(0.5 - d, 0), 1)
    return min(inner, outer)


def png(path, width, height, rgba_rows):
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rgba_rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


rows = []
for y in range(H):
    row = []
    for x in range(W):
        row += [255, 255, 255, round(alpha(x, y) * 255)]
    rows.append(row)
png("data/sprites/bar_frame.png", W, H, rows)
