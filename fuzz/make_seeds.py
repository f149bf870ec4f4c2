"""The fuzz targets' seeds, made from the generated game files: small pieces
of the level pictures and sprite strips in every BMP form the picture reader
takes, the font in its 24-bit, 32-bit and 8-bit forms, the music cut to a
few seconds' worth of whole pages or frames, the golden replays whole and
cut short (and a camera replay made here), and a few camera pictures made
here.  Small seeds keep the fuzzer fast; the targets' inputs grow from them.

    make_seeds.py --data BUILD/data --replays tests/game/golden --out FOLDER

writes FOLDER/fuzz_<target>/ for every target (emptied first).  Only the
standard library is used."""

import argparse
import os
import shutil
import struct
import sys

# ---------------------------------------------------------------------------
# BMP pictures


def read_bmp24(path):
    """The generator's pictures: 24-bit, 40-byte header, bottom-up.  Rows of
    (r, g, b) from the top."""
    with open(path, "rb") as f:
        b = f.read()
    if b[:2] != b"BM":
        raise ValueError("%s: not a BMP picture" % path)
    data_at, header, w, h, planes, bits, compression = struct.unpack_from("<I I i i H H I", b, 10)
    if header != 40 or bits != 24 or compression != 0 or w <= 0 or h == 0:
        raise ValueError("%s: not the generator's 24-bit form" % path)
    stride = (w * 3 + 3) & ~3
    rows = []
    for y in range(abs(h)):
        stored = y if h < 0 else abs(h) - 1 - y
        at = data_at + stored * stride
        rows.append([(b[at + 3 * x + 2], b[at + 3 * x + 1], b[at + 3 * x]) for x in range(w)])
    return rows


def crop(rows, x, y, w, h):
    h = min(h, len(rows) - y)
    w = min(w, len(rows[0]) - x)
    return [row[x:x + w] for row in rows[y:y + h]]


def palette_of(rows, most):
    """The picture's colours as a palette of at most `most` entries (colours
    past those take the nearest one), and the index of every pixel."""
    colours = []
    seen = {}
    for row in rows:
        for c in row:
            if c not in seen and len(colours) < most:
                seen[c] = len(colours)
                colours.append(c)

    def index(c):
        if c in seen:
            return seen[c]
        best = min(range(len(colours)), key=lambda i: sum((a - b) ** 2 for a, b in zip(colours[i], c)))
        seen[c] = best
        return best

    return colours, [[index(c) for c in row] for row in rows]


def bmp(rows, bits=24, header=40, top_down=False, masks=None, alpha_mask=0, palette=None, reserved=(0, 0)):
    """A BMP file of rows (r, g, b) in one of the forms the game's reader
    takes.  masks: (red, green, blue) colour bit masks for 16 and 32 bits,
    after a 40-byte header or inside a larger one.  reserved: the file
    header's two reserved words, which some targets read their settings
    from."""
    h = len(rows)
    w = len(rows[0])
    indices = None
    colours = []
    if bits <= 8:
        if palette is not None:
            colours, indices = palette
        else:
            colours, indices = palette_of(rows, 1 << bits)
    stride = (w * bits + 31) // 32 * 4
    pixels = bytearray()
    order = range(h) if top_down else range(h - 1, -1, -1)
    for y in order:
        row = bytearray()
        if bits <= 8:
            acc, n = 0, 0
            for x in range(w):
                acc = (acc << bits) | indices[y][x]
                n += bits
                if n == 8:
                    row.append(acc)
                    acc, n = 0, 0
            if n:
                row.append(acc << (8 - n))
        else:
            for (r, g, b) in rows[y]:
                if bits == 24:
                    row += bytes((b, g, r))
                elif masks is None and bits == 32:
                    row += bytes((b, g, r, 0))
                elif masks is None and bits == 16:
                    row += struct.pack("<H", (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
                else:
                    v = 0
                    for value, mask in zip((r, g, b), masks):
                        shift = (mask & -mask).bit_length() - 1
                        width = bin(mask).count("1")
                        v |= ((value >> (8 - width)) if width < 8 else (value << (width - 8))) << shift
                    if alpha_mask:
                        v |= alpha_mask
                    row += struct.pack("<H" if bits == 16 else "<I", v)
        row += bytes(stride - len(row))
        pixels += row
    entry = 3 if header == 12 else 4
    pal = bytearray()
    for (r, g, b) in colours:
        pal += bytes((b, g, r)) + (b"" if entry == 3 else b"\0")
    if header == 12:
        info = struct.pack("<I H H H H", 12, w, h, 1, bits)
        extra = b""
    else:
        compression = 3 if masks else 0
        info = struct.pack("<I i i H H I I i i I I", header, w, -h if top_down else h, 1, bits, compression,
                           len(pixels), 2835, 2835, len(colours) if bits <= 8 else 0, 0)
        tail = b""
        if header > 40:
            m = masks or (0, 0, 0)
            tail = struct.pack("<I I I I", m[0], m[1], m[2], alpha_mask)
            tail = tail[:header - 40] + bytes(max(0, header - 40 - len(tail)))
            extra = b""
        else:
            extra = struct.pack("<I I I", *masks) if masks else b""
        info += tail
    data_at = 14 + len(info) + len(extra) + len(pal)
    head = b"BM" + struct.pack("<I H H I", data_at + len(pixels), reserved[0], reserved[1], data_at)
    return head + info + extra + bytes(pal) + bytes(pixels)


# Every form the picture reader takes, as (name, keyword arguments).
FORMS = [
    ("24", {}),
    ("24_top_down", {"top_down": True}),
    ("24_core", {"header": 12}),
    ("32", {"bits": 32}),
    ("32_masks", {"bits": 32, "masks": (0xFF0000, 0xFF00, 0xFF)}),
    ("32_v5_alpha", {"bits": 32, "header": 124, "masks": (0xFF0000, 0xFF00, 0xFF), "alpha_mask": 0xFF000000}),
    ("32_v4_odd_masks", {"bits": 32, "header": 108, "masks": (0x3FF00000, 0xFFC00, 0x3FF)}),
    ("16_555", {"bits": 16}),
    ("16_565", {"bits": 16, "masks": (0xF800, 0x7E0, 0x1F)}),
    ("16_444_v3", {"bits": 16, "header": 52, "masks": (0xF00, 0xF0, 0xF)}),
    ("8", {"bits": 8}),
    ("8_core", {"bits": 8, "header": 12}),
    ("4", {"bits": 4}),
    ("1", {"bits": 1}),
]


def pair(colour, bump, **form):
    """A colour and bump pair as the picture targets read it: back to back."""
    return bmp(colour, **form) + bmp(bump, **{k: v for k, v in form.items() if k != "reserved"})


# ---------------------------------------------------------------------------
# Music


def ogg_crc(page):
    crc = 0
    for byte in page:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def ogg_pages(b):
    at = 0
    while at + 27 <= len(b) and b[at:at + 4] == b"OggS":
        segments = b[at + 26]
        body = sum(b[at + 27:at + 27 + segments])
        end = at + 27 + segments + body
        yield bytearray(b[at:end])
        at = end


def seal_page(page, flags=None, serial=None):
    if flags is not None:
        page[5] = flags
    if serial is not None:
        page[14:18] = struct.pack("<I", serial)
    page[22:26] = b"\0\0\0\0"
    page[22:26] = struct.pack("<I", ogg_crc(page))
    return bytes(page)


def cut_ogg(b, audio_pages, end_of_stream=True, serial=None):
    """The Vorbis headers and the first audio pages; the last page marked as
    the end of the stream (a whole short file) or not (a file cut short).
    The headers end on the first page with a finished packet after the
    identification page: libvorbis puts comment and setup on their own."""
    pages = list(ogg_pages(b))
    # Pages up to the one that ends the third packet are headers.
    packets, first_audio = 0, len(pages)
    for i, p in enumerate(pages):
        segments = p[26]
        lacing = p[27:27 + segments]
        packets += sum(1 for v in lacing if v < 255)
        if packets >= 3:
            first_audio = i + 1
            break
    kept = pages[:first_audio + audio_pages]
    out = b""
    for i, p in enumerate(kept):
        flags = p[5] & ~0x04
        if end_of_stream and i == len(kept) - 1:
            flags |= 0x04
        out += seal_page(p, flags=flags, serial=serial)
    return out


MP3_RATES = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}
MP3_KBPS_V1 = (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320)
MP3_KBPS_V2 = (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160)


def mp3_frames(b):
    """(start, end) of each Layer III frame after any ID3v2 tag."""
    at = 0
    if b[:3] == b"ID3":
        size = (b[6] & 127) << 21 | (b[7] & 127) << 14 | (b[8] & 127) << 7 | (b[9] & 127)
        at = 10 + size
    while at + 4 <= len(b):
        h = b[at:at + 4]
        if h[0] != 0xFF or h[1] & 0xE0 != 0xE0:
            break
        version = (h[1] >> 3) & 3
        rate_index = (h[2] >> 2) & 3
        kbps_index = h[2] >> 4
        if version == 1 or rate_index == 3 or kbps_index in (0, 15):
            break
        kbps = (MP3_KBPS_V1 if version == 3 else MP3_KBPS_V2)[kbps_index]
        rate = MP3_RATES[version][rate_index]
        padding = (h[2] >> 1) & 1
        length = (144 if version == 3 else 72) * kbps * 1000 // rate + padding
        yield at, at + length
        at += length


def cut_mp3(b, frames, keep_tag=True, id3=False):
    all_frames = list(mp3_frames(b))
    chosen = all_frames[:frames + 1] if keep_tag else all_frames[1:frames + 1]
    out = b"".join(b[s:e] for s, e in chosen)
    if id3:
        body = b"TIT2" + struct.pack(">I", 8) + b"\0\0" + b"\0glowmit" + bytes(16)
        out = b"ID3\x03\x00\x00" + bytes((0, 0, 0, len(body))) + body + out
    return out


# ---------------------------------------------------------------------------
# Replays


def replay_passes(b):
    """(header, [pass records], mouse) of a replay the game wrote."""
    header = b[:20]
    mouse = b[10] == 1
    at = 20
    passes = []
    while b[at] == ord("P"):
        count = struct.unpack_from("<I", b, at + 2)[0]
        end = at + 6 + count * (5 if mouse else 1)
        if b[at + 1] & 128:
            runs = struct.unpack_from("<H", b, end)[0]
            end += 2
            for _ in range(runs):
                end += 3 + b[end + 2]
        passes.append(b[at:end])
        at = end
    return header, passes, mouse


def replay_file(header, passes, mouse):
    ticks = sum(struct.unpack_from("<I", p, 2)[0] for p in passes)
    return header + b"".join(passes) + b"E" + struct.pack("<I I", len(passes), ticks)


def camera_replay():
    """A glowmites-camera replay with a few pictured passes: a flame drawn in
    runs of bright pixels, a pass without a picture, ticks with Q held."""
    header = b"GLOWRPLY" + struct.pack("<H B B I I", 1, 0, 2, 12345, 0)
    passes = []
    for k in range(4):
        ticks = bytes((0x80 if k == 2 else 0,)) * (1 + k % 2)
        keys = 128 | (1 if k == 3 else 0)
        runs = b""
        count = 0
        for row in range(40 + k, 46 + k):
            width = 3 + (row % 3)
            runs += bytes((row, 70 + k * 4, width)) + bytes(min(255, 200 + 10 * i) for i in range(width))
            count += 1
        passes.append(b"P" + bytes((keys,)) + struct.pack("<I", len(ticks)) + ticks +
                      struct.pack("<H", count) + runs)
    passes.insert(2, b"P\x02" + struct.pack("<I", 1) + b"\x00")
    return replay_file(header, passes, False)


# ---------------------------------------------------------------------------
# Camera pictures (fuzz_candle_search's header: layout and frame, width,
# height, scroll, then pixels repeated as needed)


def camera_input(layout, frame, w, h, scroll, pixels):
    return bytes((layout | frame << 2,)) + struct.pack("<H H h", w - 1, h - 1, scroll) + bytes(pixels)


def flame(w, h, channels, cx, cy, r):
    out = bytearray()
    for y in range(h):
        for x in range(w):
            d = (x - cx) ** 2 + (y - cy) ** 2
            v = 255 if d <= r * r else 200 if d <= 4 * r * r else (x * 7 + y * 3) % 90
            out += bytes((v,) * min(channels, 3)) + (b"\xff" if channels == 4 else b"")
    return out


# ---------------------------------------------------------------------------


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", required=True, help="the generated game files (build/data)")
    parser.add_argument("--replays", required=True, help="the golden replays (tests/game/golden)")
    parser.add_argument("--out", required=True, help="where the seed folders go")
    args = parser.parse_args()
    data = lambda name: os.path.join(args.data, name)
    if not os.path.exists(data("level1_c.bmp")):
        sys.exit("make_seeds.py: no generated game files in %s: build the assets first" % args.data)

    folders = {}
    for target in ("level_pictures", "sprite_strip", "font", "music_ogg", "music_mp3", "replay", "candle_search"):
        folder = os.path.join(args.out, "fuzz_" + target)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        folders[target] = folder

    # The pictures with a bump picture: the level pictures are the 640x80
    # ones, the rest are sprite strips.
    stems = sorted(n[:-6] for n in os.listdir(args.data) if n.endswith("_c.bmp"))
    levels = [s for s in stems if len(read_bmp24(data(s + "_c.bmp"))[0]) == 640]
    strips = [s for s in stems if s not in levels]

    # Level pictures: a piece of each level's pair in a form of its own, and
    # a piece of the first in every form, alone (its own bump picture) and
    # with its bump picture.
    for i, stem in enumerate(levels):
        colour, bump = read_bmp24(data(stem + "_c.bmp")), read_bmp24(data(stem + "_b.bmp"))
        x = 24 * (i + 1)
        name, form = FORMS[i % len(FORMS)]
        reserved = (x + 160, 0x3020)  # scroll position, creature light
        piece = dict(form, reserved=reserved)
        write(folders["level_pictures"], "%s_%s.pair" % (stem, name),
              pair(crop(colour, x, 20, 20, 12), crop(bump, x, 20, 20, 12), **piece))
    colour = read_bmp24(data(levels[0] + "_c.bmp"))
    bump = read_bmp24(data(levels[0] + "_b.bmp"))
    for name, form in FORMS:
        write(folders["level_pictures"], "%s_%s.bmp" % (levels[0], name), bmp(crop(colour, 100, 30, 13, 9), **form))
        write(folders["level_pictures"], "%s_%s.pair" % (levels[0], name),
              pair(crop(colour, 200, 40, 9, 7), crop(bump, 200, 40, 9, 7), **form))

    # Sprite strips: two frames of each strip (the reserved word says two
    # frames, the kind and the frame drawn), in turn in every form.
    for i, stem in enumerate(strips):
        colour = read_bmp24(data(stem + "_c.bmp"))
        bump_path = data(stem + "_b.bmp")
        frame_w = max(1, len(colour[0]) // 8)
        kind = i % 3
        choice = 1 | kind << 4 | (i % 3) << 8  # two frames
        name, form = FORMS[i % len(FORMS)]
        piece = crop(colour, 0, 0, 2 * frame_w, min(24, len(colour)))
        form = dict(form, reserved=(choice, 0x4040))
        if os.path.exists(bump_path) and kind == 0:
            bump = read_bmp24(bump_path)
            seed = pair(piece, crop(bump, 0, 0, 2 * frame_w, min(24, len(bump))), **form)
        else:
            seed = bmp(piece, **form)
        write(folders["sprite_strip"], "%s_%s.bmp" % (stem, name), seed)

    # The font in the forms a font may come in: as generated, 32 bits, and
    # 8 bits (palette 255 frames the cells, 0 is clear, 1 is ink).
    font = read_bmp24(data("font.bmp"))
    write(folders["font"], "font_24.bmp", bmp(font))
    write(folders["font"], "font_32.bmp", bmp(font, bits=32))
    colours = [(255, 0, 255), (255, 255, 255)] + [(0, 0, 0)] * 253 + [(255, 255, 0)]
    index = [[255 if c == (255, 255, 0) else 0 if c == (255, 0, 255) else 1 for c in row] for row in font]
    write(folders["font"], "font_8.bmp", bmp(font, bits=8, palette=(colours, index)))
    write(folders["font"], "font_top_rows.bmp", bmp(font[:len(font) // 2]))

    # Music: a few whole pages or frames of each tune.
    oggs = sorted(n for n in os.listdir(args.data) if n.endswith(".ogg"))
    for i, name in enumerate(oggs):
        with open(data(name), "rb") as f:
            b = f.read()
        write(folders["music_ogg"], name[:-4] + "_short.ogg", cut_ogg(b, 1 + i % 2))
        if i == 0:
            write(folders["music_ogg"], name[:-4] + "_cut.ogg", cut_ogg(b, 2, end_of_stream=False))
    if len(oggs) >= 2:
        with open(data(oggs[0]), "rb") as f:
            first = f.read()
        with open(data(oggs[1]), "rb") as f:
            second = f.read()
        write(folders["music_ogg"], "chained.ogg", cut_ogg(first, 1, serial=0x1111) + cut_ogg(second, 1, serial=0x2222))
    for name in sorted(n for n in os.listdir(args.data) if n.endswith(".mp3")):
        with open(data(name), "rb") as f:
            b = f.read()
        stem = name[:-4]
        write(folders["music_mp3"], stem + "_tagged.mp3", cut_mp3(b, 6))
        write(folders["music_mp3"], stem + "_untagged.mp3", cut_mp3(b, 6, keep_tag=False))
        write(folders["music_mp3"], stem + "_id3.mp3", cut_mp3(b, 3, keep_tag=False, id3=True))

    # Replays: the shortest golden one whole, a stretch of passes of each
    # (a different stretch each: the routes all start alike), and a camera
    # replay.
    names = sorted(n for n in os.listdir(args.replays) if n.endswith(".glr"))
    for i, name in enumerate(names):
        with open(os.path.join(args.replays, name), "rb") as f:
            b = f.read()
        header, passes, mouse = replay_passes(b)
        write(folders["replay"], name[:-4] + "_part.glr", replay_file(header, passes[40 * i:40 * i + 24], mouse))
        if len(b) <= 8192:
            write(folders["replay"], name, b)
    write(folders["replay"], "camera.glr", camera_replay())
    # Format 2, naming game files; and recordings cut short, inside a pass
    # and before the end.
    with open(os.path.join(args.replays, names[0]), "rb") as f:
        b = f.read()
    header, passes, mouse = replay_passes(b)
    files = b"D" + struct.pack("<H", 3)
    for name, size in ((b"font.bmp", 2102), (b"level1_b.bmp", 2 ** 64 - 1), (b"sprite_b.bmp", 11574)):
        files += bytes((len(name),)) + name + struct.pack("<QQ", size, 0 if size == 2 ** 64 - 1 else size * 7)
    format2 = header[:8] + struct.pack("<H", 2) + header[10:20] + files
    write(folders["replay"], "format2.glr", replay_file(format2, passes[:30], mouse))
    write(folders["replay"], "format2_cut_in_a_pass.glr", format2 + b"".join(passes[:20]) + passes[20][:3])
    write(folders["replay"], "camera_cut_before_its_end.glr", camera_replay()[:-9])

    # Camera pictures of the sizes and layouts a capture may give.
    seeds = {
        "bgr_160x120_flame": camera_input(1, 0, 160, 120, 0, flame(80, 60, 3, 30, 25, 2)),
        "bgr_16x12_clip": camera_input(1, 1, 16, 12, 240, flame(16, 12, 3, 6, 6, 1)),
        "grey_320x240": camera_input(0, 2, 320, 240, 480, flame(32, 24, 1, 10, 12, 2)),
        "bgra_640x480": camera_input(2, 3, 640, 480, 100, flame(64, 48, 4, 30, 20, 3)),
        "bgr_7x5_no_frame": camera_input(1, 4, 7, 5, 0, flame(7, 5, 3, 3, 3, 1)),
        "raw_30_rows": camera_input(3, 0, 1, 1, 12, flame(160, 30, 3, 80, 24, 3)),
        "raw_odd_length": camera_input(3, 2, 1, 1, 0, flame(40, 3, 3, 20, 1, 1)[:-2]),
    }
    for name, seed in seeds.items():
        write(folders["candle_search"], name, seed)


if __name__ == "__main__":
    main()
