"""Writes assets/textures/bridge_grow.png, the texture of a vine bridge's deck (the "GrowBox" mesh).

Its left half is planks, its right half clear: the deck shows as much of itself as its material's
_Offset.x leaves below 0.5, so sliding the offset from 0.5 to 0 grows the bridge across. White and
greys, so the material's colour gives the wood its tone; a green strand binds every plank."""

import os
import struct
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WIDTH, HEIGHT = 256, 4
PLANK = 16  # texels per plank along u: the deck's length is half the width, so eight planks
# Planks up to a little past half-way, so that filtering leaves the grown deck's far end whole; at
# the offset 0.5 of a deck not yet grown only a sliver at its near end stays, inside the bank.
OPAQUE = WIDTH // 2 + 2


def texel(x):
    if x >= OPAQUE:
        return (255, 255, 255, 0)
    k = x % PLANK
    if k >= PLANK - 2:
        return (150, 205, 120, 255)  # the vine that binds the planks
    return (255, 255, 255, 255) if (x // PLANK) % 2 == 0 else (232, 226, 218, 255)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    rows = [[texel(x) for x in range(WIDTH)] for _ in range(HEIGHT)]
    path = os.path.join(ROOT, "assets", "textures", "bridge_grow.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png(WIDTH, HEIGHT, rows))
    print(path)


if __name__ == "__main__":
    main()
