"""Reading PNG pictures in tests (the installed icons, Chromium's
screenshots): 8-bit RGB or RGBA, not interlaced, unfiltered by hand."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Channels a pixel has, by colour type.
CHANNELS = {2: 3, 6: 4}


def read_png_bytes(data):
    """(width, height, colour type, rows of pixel tuples) of a PNG's bytes:
    each pixel (r, g, b) for RGB, (r, g, b, a) for RGBA; rows is None for any
    other form (another depth or colour type, interlaced)."""
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        n, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace != 0:
        return width, height, colour, None
    bpp = CHANNELS[colour]
    raw, stride, rows, prior = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prior[i], prior[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + bpp]) for x in range(width)])
        prior = line
    return width, height, colour, rows


def read_png(path):
    """read_png_bytes of a file."""
    with open(path, "rb") as f:
        return read_png_bytes(f.read())
