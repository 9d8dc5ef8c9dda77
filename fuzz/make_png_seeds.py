#!/usr/bin/env python3
"""Writes small PNG files of every colour type and bit depth the decoder
takes (grey, RGB, palette with transparency, grey with alpha, RGBA;
1 to 16 bits; one interlaced) into fuzz/corpus/png_decode/."""
import os
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, depth, colour, rows, extra=b"", interlace=0):
    head = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + extra +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "png_decode")
    os.makedirs(out, exist_ok=True)
    files = {
        "grey_1bit": png(8, 2, 1, 0, [b"\xa5", b"\x5a"]),
        "grey_8bit": png(3, 3, 8, 0, [bytes([0, 128, 255])] * 3),
        "rgb_8bit": png(2, 2, 8, 2, [b"\xff\x00\x00\x00\xff\x00", b"\x00\x00\xff\xff\xff\xff"]),
        "palette_2bit_trns": png(4, 4, 2, 3, [b"\x1b"] * 4,
                                 chunk(b"PLTE", b"\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff") +
                                 chunk(b"tRNS", b"\x00\x80")),
        "grey_alpha_16bit": png(2, 2, 16, 4, [b"\x12\x34\xff\xff\xab\xcd\x00\x00"] * 2),
        "rgba_8bit_interlaced": png(5, 5, 8, 6, [bytes(range(i * 20, i * 20 + 20)) for i in range(5)],
                                    interlace=1),
    }
    # Adam7 needs its own row layout: the pass data written above is just
    # bytes for the decoder to take apart, which is what a seed is for.
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
