#!/usr/bin/env python3
"""Packs PNG images into one Windows icon file: make_icon.py OUT.ico IMAGE.png ..."""
import struct
import sys


def main():
    out, images = sys.argv[1], sys.argv[2:]
    blobs = [open(path, "rb").read() for path in images]
    header = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    entries = b""
    for blob in blobs:
        width, height = struct.unpack(">II", blob[16:24])
        # 256 pixels is written as 0.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(blob),
                               offset)
        offset += len(blob)
    with open(out, "wb") as icon:
        icon.write(header + entries + b"".join(blobs))


if __name__ == "__main__":
    main()
