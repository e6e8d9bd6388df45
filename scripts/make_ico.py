#!/usr/bin/env python3
"""Writes a Windows .ico holding the given square PNG pictures as they are (PNG-in-ICO,
which every Windows since Vista reads): make_ico.py OUT.ico 16.png 32.png ..."""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG")
    return struct.unpack(">II", data[16:24])


def main(out, pictures):
    blobs = [open(p, "rb").read() for p in pictures]
    header = struct.pack("<HHH", 0, 1, len(blobs))
    offset = len(header) + 16 * len(blobs)
    entries, body = b"", b""
    for blob in blobs:
        w, h = png_size(blob)
        # 256 is written as 0 in the one-byte fields
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset + len(body))
        body += blob
    with open(out, "wb") as f:
        f.write(header + entries + body)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
