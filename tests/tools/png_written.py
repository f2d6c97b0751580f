#!/usr/bin/env python3
"""png_written.py FILE COLOUR_TYPE DPI: FILE is a PNG whose header has the colour type
(0 grey, 2 RGB) and whose pHYs chunk records DPI dots per inch."""
import struct
import sys


def chunks(data):
    at = 8
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def main():
    path, colour_type, dpi = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        sys.exit("not a PNG file")
    found = dict(chunks(data))
    if found[b"IHDR"][9] != colour_type:
        sys.exit(f"colour type {found[b'IHDR'][9]}, expected {colour_type}")
    x, y, unit = struct.unpack(">IIB", found.get(b"pHYs", b"\0" * 9))
    expected = round(dpi / 0.0254)
    if unit != 1 or x != expected or y != expected:
        sys.exit(f"pHYs {x} x {y} unit {unit}, expected {expected} per metre")


if __name__ == "__main__":
    main()
