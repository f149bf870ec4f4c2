"""Reading glowmites replay files in tests: the header and, per pass, its
keys and tick count (the format is described in src/state/replay.h)."""

import struct

KEY_S, KEY_A, KEY_Y, PICTURE = 1, 2, 4, 128


def read_replay(path):
    """(header dict, list of pass dicts with "keys" and "ticks")."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"GLOWRPLY":
        raise ValueError(path + " is not a replay")
    version, program, start, seed, _ = struct.unpack_from("<HBBII", data, 8)
    header = {"version": version, "program": program, "start_level": start, "seed": seed}
    at = 20
    passes = []
    tick_bytes = 5 if program == 1 else 1
    while True:
        tag = data[at:at + 1]
        if tag == b"E":
            break
        if tag != b"P":
            raise ValueError("damaged at byte %d" % at)
        keys, count = struct.unpack_from("<BI", data, at + 1)
        at += 6 + count * tick_bytes
        if keys & PICTURE:
            runs = struct.unpack_from("<H", data, at)[0]
            at += 2
            for _ in range(runs):
                at += 3 + data[at + 2]
        passes.append({"keys": keys, "ticks": count})
    return header, passes
