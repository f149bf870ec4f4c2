"""Reading and making glowmites replay files in tests: the header, the game
files a format 2 replay names, and per pass its keys and tick count (the
format is described in src/record/replay.h)."""

import os
import struct

KEY_S, KEY_A, KEY_Y, PICTURE = 1, 2, 4, 128
MISSING = 2 ** 64 - 1  # the size of a game file that was missing


def replay_bytes(program, passes):
    """A small valid replay in format 1: program 1 (mouse) or 0 (camera),
    passes of (keys, ticks)."""
    body = b"GLOWRPLY" + struct.pack("<HBBII", 1, program, 1, 12345, 0)
    ticks = 0
    for keys, count in passes:
        body += b"P" + struct.pack("<BI", keys, count)
        body += (struct.pack("<hhB", 320, 240, 0) if program == 1 else b"\0") * count
        ticks += count
    return body + b"E" + struct.pack("<II", len(passes), ticks)


def read_replay(path):
    """(header dict, list of pass dicts with "keys" and "ticks").  The header
    holds "files" ({name: (size, hash)}, format 2), "first_pass" (where the
    passes start) and "cut_short" (the file ends without its end)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"GLOWRPLY":
        raise ValueError(path + " is not a replay")
    version, program, start, seed, _ = struct.unpack_from("<HBBII", data, 8)
    header = {"version": version, "program": program, "start_level": start, "seed": seed, "files": {}}
    at = 20
    if version >= 2:
        count = struct.unpack_from("<H", data, at + 1)[0]
        at += 3
        for _ in range(count):
            n = data[at]
            name = data[at + 1:at + 1 + n].decode()
            header["files"][name] = struct.unpack_from("<QQ", data, at + 1 + n)
            at += 1 + n + 16
    header["first_pass"] = at
    passes = []
    tick_bytes = 5 if program == 1 else 1
    while True:
        tag = data[at:at + 1]
        if tag == b"E" and at + 9 == len(data):
            header["cut_short"] = False
            break
        if tag == b"E" or at + 6 > len(data):
            header["cut_short"] = True
            break
        if tag != b"P":
            raise ValueError("damaged at byte %d" % at)
        keys, count = struct.unpack_from("<BI", data, at + 1)
        end = at + 6 + count * tick_bytes
        if keys & PICTURE:
            runs = struct.unpack_from("<H", data, end)[0] if end + 2 <= len(data) else 0
            end += 2
            for _ in range(runs):
                end += 3 + (data[end + 2] if end + 2 < len(data) else 0)
        if end > len(data):
            header["cut_short"] = True
            break
        at = end
        passes.append({"keys": keys, "ticks": count})
    return header, passes


def fnv1a(path):
    """The 64-bit FNV-1a hash of a file's bytes, as a replay keeps it."""
    h = 1469598103934665603
    with open(path, "rb") as f:
        for byte in f.read():
            h = ((h ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h


def files_record(files):
    """The list of game files of a format 2 replay: files is {name: (size,
    hash)}."""
    out = b"D" + struct.pack("<H", len(files))
    for name in sorted(files, key=lambda n: n.encode()):
        out += bytes((len(name),)) + name.encode() + struct.pack("<QQ", *files[name])
    return out


def fingerprint(folder, names):
    """{name: (size, hash)} of the named files of folder, as a recording
    there would keep them."""
    out = {}
    for name in names:
        path = os.path.join(folder, name)
        out[name] = (os.path.getsize(path), fnv1a(path)) if os.path.exists(path) else (MISSING, 0)
    return out


def with_files(format_one, files):
    """A format 1 replay's bytes made format 2, naming files."""
    return format_one[:8] + struct.pack("<H", 2) + format_one[10:20] + files_record(files) + format_one[20:]


def read_pointer_path(path):
    """The pointer of every tick of a glowmites-mouse replay, in order: a list
    of (x, y, buttons) in 640x480 screen coordinates, buttons bit 0 left and
    bit 1 right."""
    header, passes = read_replay(path)
    if header["program"] != 1:
        raise ValueError(path + " was not recorded by glowmites-mouse")
    with open(path, "rb") as f:
        data = f.read()
    at = header["first_pass"]
    pointer = []
    for p in passes:
        at += 6
        for _ in range(p["ticks"]):
            x, y, buttons = struct.unpack_from("<hhB", data, at)
            pointer.append((x, y, buttons & 3))
            at += 5
    return pointer


# Where a screenshot lies in a frame: the level view, frame rows 20..99.
VIEW_TOP, VIEW_W, VIEW_H = 20, 160, 80


def shots_against_frames(shots, frames, passes):
    """What differs between the screenshots a recorded game saved (folder
    shots) and the frames a replay of it wrote (folder frames, one
    frameNNNNNN.bmp a pass): the k-th pass with S held saved shotk, the view
    of that pass's frame.  A list of the differences, empty when there is
    one shot per such pass, numbered from 0, each its frame's view."""
    # The harness is this folder's too: in the package tests for the test
    # modules, by its plain name for soak.py, the script beside it.
    if __package__:
        from .harness import read_bmp
    else:
        from harness import read_bmp
    shot_passes = [i for i, p in enumerate(passes) if p["keys"] & KEY_S]
    names = sorted(os.listdir(shots))
    if not shot_passes:
        return ["no pass of the recording holds S"]
    if len(names) != len(shot_passes):
        return ["%d shots for %d passes with S held" % (len(names), len(shot_passes))]
    differences = []
    for number, (name, index) in enumerate(zip(names, shot_passes)):
        if name != "shot%04d.bmp" % number:
            differences.append("%s where shot%04d.bmp was expected" % (name, number))
            continue
        _, _, shot = read_bmp(os.path.join(shots, name))
        _, _, frame = read_bmp(os.path.join(frames, "frame%06d.bmp" % index))
        differ = [(x, y) for y in range(VIEW_H) for x in range(VIEW_W) if shot(x, y) != frame(x, y + VIEW_TOP)]
        if differ:
            differences.append("%s is not the view of the replayed pass %d: %d pixels differ, the first at %s"
                               % (name, index, len(differ), differ[0]))
    return differences
