#!/usr/bin/env python3
"""make_ico.py OUT.ico SIZE=IMAGE.png ...: the programs' icon file.

Each IMAGE is an 8-bit RGBA PNG of SIZE x SIZE pixels. Sizes up to 48 become
32-bit BMP entries (the PNG decoded here with zlib: BGRA rows bottom up with
straight alpha, then the AND mask), which every reader of .ico files takes;
larger ones are stored as the PNG itself, which Windows reads for any size
since Vista and which keeps the 256 px entry at the PNG's size rather than
256 KiB of pixels. The entries are written in the order given, with no time or
path, so the same PNGs always give the same bytes.

  make_ico.py app.ico 16=16.png 32=32.png 256=256.png
"""
import os
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
LARGEST_BMP = 48


class IconError(Exception):
    pass


def png_chunks(data):
    if not data.startswith(PNG_SIGNATURE):
        raise IconError("not a PNG file")
    pos = len(PNG_SIGNATURE)
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise IconError("the PNG file is cut short")
        yield kind, body
        pos += 12 + length
        if kind == b"IEND":
            return
    raise IconError("the PNG file has no IEND chunk")


def png_size(data):
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            return struct.unpack(">II", body[:8])
    raise IconError("the PNG file has no IHDR chunk")


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode_rgba(data):
    """The rows of an 8-bit RGBA non-interlaced PNG, top first, as bytes."""
    header, compressed = None, b""
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    if header is None:
        raise IconError("the PNG file has no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise IconError("only 8-bit RGBA non-interlaced PNG files are read")
    raw = zlib.decompress(compressed)
    stride = width * 4
    if len(raw) != height * (stride + 1):
        raise IconError("the PNG file's image data has the wrong length")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                raise IconError(f"unknown PNG filter {kind}")
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def bmp_entry(data):
    width, height, rows = decode_rgba(data)
    pixels = bytearray()
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):  # a DIB is stored bottom up
        bits = bytearray(mask_stride)
        for x in range(width):
            r, g, b, a = row[4 * x:4 * x + 4]
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)  # transparent where alpha is 0
        mask += bits
    # BITMAPINFOHEADER: the height counts the XOR image and the AND mask.
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0,
                       len(pixels) + len(mask), 0, 0, 0, 0)
    return width, height, info + bytes(pixels) + bytes(mask)


def make_icon(images):
    """The .ico bytes for [(size, png bytes)]."""
    entries = []
    for size, data in images:
        width, height = png_size(data)
        if (width, height) != (size, size):
            raise IconError(f"the {size} px image is {width} x {height}")
        if not 1 <= size <= 256:
            raise IconError(f"an icon is 1 to 256 px, not {size}")
        if size <= LARGEST_BMP:
            entries.append(bmp_entry(data))
        else:
            entries.append((width, height, data))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for width, height, body in entries:
        # ICONDIRENTRY: 0 stands for 256; 32 bits per pixel, one plane.
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                           len(body), offset)
        offset += len(body)
    return out + b"".join(body for _, _, body in entries)


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    images = []
    try:
        for arg in argv[2:]:
            size, sep, path = arg.partition("=")
            if not sep or not size.isdigit():
                raise IconError(f"not SIZE=IMAGE.png: {arg}")
            with open(path, "rb") as f:
                images.append((int(size), f.read()))
        icon = make_icon(images)
    except (IconError, OSError, zlib.error) as e:
        print(f"make_ico.py: {e}", file=sys.stderr)
        return 1
    with open(argv[1] + ".part", "wb") as f:
        f.write(icon)
    os.replace(argv[1] + ".part", argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
