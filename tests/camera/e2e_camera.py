#!/usr/bin/env python3
"""glowmites-camera end to end, under a private Xvfb, driven by xdotool.

    e2e_camera.py SCENARIO PROGRAM DATA_DIR

Scenarios:
  no-camera       camera 0 as the game opens it; skipped on a machine that
                  has a camera, since a test never uses a real one
  missing-source  GLOWMITES_CAMERA_SOURCE names pictures that do not exist
  source-preview  GLOWMITES_CAMERA_SOURCE names a sequence of pictures of a
                  moving bright spot; its mirrored preview shows on the screen

Each starts the game, waits for what it prints (never a fixed sleep), checks
that passes of the main loop run (the game saves a screenshot per pass while
S is held), ends it with Escape and wants status 0.  Exit status 77 means
skipped.
"""

import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
PATIENCE = 90.0  # seconds; a slow shared machine, not a timing requirement


class Failure(Exception):
    pass


def wait_for(what, check, proc=None, patience=PATIENCE):
    """Polls check() until it is true; fails if proc ends first."""
    give_up = time.monotonic() + patience
    while time.monotonic() < give_up:
        result = check()
        if result:
            return result
        if proc is not None and proc.poll() is not None:
            raise Failure("the game ended (status %s) while waiting for %s" % (proc.returncode, what))
        time.sleep(0.05)
    raise Failure("gave up waiting for " + what)


def read(path):
    with open(path, "r", errors="replace") as f:
        return f.read()


def write_bmp(path, width, height, colour_at):
    """A 24-bit BMP: rows bottom up, blue-green-red, padded to 4 bytes."""
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = colour_at(x, y)
            row += bytes((b, g, r))
        data += row + b"\0" * (stride - len(row))
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + data)


def screen_pixel(display, x, y):
    """The colour of one screen pixel, through ImageMagick's import."""
    ppm = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
    # P6 header: magic, width, height, maximum, each after white space.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        start = at
        while not ppm[at:at + 1].isspace():
            at += 1
        fields.append(ppm[start:at])
    width = int(fields[1])
    at += 1
    i = at + (y * width + x) * 3
    return tuple(ppm[i:i + 3])


class Xvfb:
    """A private X display: Xvfb picks a free number and tells it."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as f:
            while not number.endswith(b"\n"):
                piece = f.read(1)
                if not piece:
                    raise Failure("Xvfb did not start")
                number += piece
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(timeout=30)


def xdotool(display, *args):
    subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=display), check=True)


def play(program, data_dir, work, display, source, middle):
    """Starts the game in work (the game's files linked in), checks that its
    main loop runs, runs middle(proc, err_path), ends it with Escape.
    Returns (stdout, stderr)."""
    if os.path.isdir(data_dir):
        for name in os.listdir(data_dir):
            if name != "sss":
                os.symlink(os.path.join(data_dir, name), os.path.join(work, name))
    env = dict(os.environ, DISPLAY=display)
    env.pop("OPENCV_LOG_LEVEL", None)
    env.pop("GLOWMITES_CAMERA_SOURCE", None)
    if source is not None:
        env["GLOWMITES_CAMERA_SOURCE"] = source
    out_path, err_path = os.path.join(work, "stdout.txt"), os.path.join(work, "stderr.txt")
    with open(out_path, "w") as out, open(err_path, "w") as err:
        proc = subprocess.Popen([program], cwd=work, env=env, stdout=out, stderr=err)
    try:
        wait_for("the start-up to reach the level", lambda: "Starting up..." in read(out_path), proc)
        # Keys reach the game only while the pointer is over its window.
        xdotool(display, "mousemove", "320", "240")
        # While S is held the game saves one screenshot per pass: six of
        # them are six passes of the main loop, the camera's work included.
        xdotool(display, "keydown", "s")
        wait_for("passes of the main loop (screenshots)",
                 lambda: len(glob.glob(os.path.join(work, "sss", "shot*.bmp"))) >= 6, proc)
        xdotool(display, "keyup", "s")
        middle(proc, err_path)
        # Escape is tested once per pass: hold it until the game has ended.
        xdotool(display, "keydown", "Escape")
        wait_for("the game to end on Escape", lambda: proc.poll() is not None)
        xdotool(display, "keyup", "Escape")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    stdout, stderr = read(out_path), read(err_path)
    if proc.returncode != 0:
        raise Failure("status %d\n--- stdout\n%s\n--- stderr\n%s" % (proc.returncode, stdout, stderr))
    return stdout, stderr


def expect(condition, message, stdout, stderr):
    if not condition:
        raise Failure("%s\n--- stdout\n%s\n--- stderr\n%s" % (message, stdout, stderr))


def no_camera(program, data_dir, work, display, source):
    stdout, stderr = play(program, data_dir, work, display, source, lambda proc, err: None)
    expect("Setting up camera...DONE!\n" in stdout, "no camera step on stdout", stdout, stderr)
    # Said once, though every pass looked for a picture.
    expect(stderr.count("no camera could be opened") == 1, "the missing camera not said exactly once",
           stdout, stderr)
    expect("no camera could be opened" not in stdout, "a camera message on stdout", stdout, stderr)
    expect("can't open camera" not in stderr, "OpenCV's own warnings on stderr", stdout, stderr)
    return stderr


def scenario_no_camera(program, data_dir, work, display):
    if glob.glob("/dev/video*"):
        print("this machine has a camera; a test never uses a real one")
        return SKIP
    stderr = no_camera(program, data_dir, work, display, None)
    if "(camera 0)" not in stderr:
        raise Failure("the message does not name camera 0:\n" + stderr)
    return 0


def scenario_missing_source(program, data_dir, work, display):
    source = os.path.join(work, "none%03d.bmp")
    stderr = no_camera(program, data_dir, work, display, source)
    if source not in stderr:
        raise Failure("the message does not name the source:\n" + stderr)
    return 0


# The spot walks along camera row 60 from column 20 to column 110, in a 3x3
# block centred on the column; the last picture stays in view.
SPOT_ROW = 60
SPOT_COLUMNS = [20 + 10 * i for i in range(10)]


def scenario_source_preview(program, data_dir, work, display):
    pictures = os.path.join(work, "pictures")
    os.mkdir(pictures)
    for i, column in enumerate(SPOT_COLUMNS):
        # Camera column c (numbered from 1) is byte column c - 1.
        def colour(x, y, c=column):
            inside = abs(x - (c - 1)) <= 1 and abs(y - SPOT_ROW) <= 1
            return (255, 255, 255) if inside else (0, 0, 0)
        write_bmp(os.path.join(pictures, "spot%03d.bmp" % i), 160, 120, colour)

    last = SPOT_COLUMNS[-1]
    # Camera column c is previewed at frame column 159 - c, 4x4 screen pixels.
    screen_x, screen_y = 4 * (159 - last) + 2, 4 * SPOT_ROW + 2

    def middle(proc, err_path):
        wait_for("the end of the picture sequence", lambda: "has no more pictures" in read(err_path), proc)
        wait_for("the preview of the spot at frame column %d" % (159 - last),
                 lambda: min(screen_pixel(display, screen_x, screen_y)) >= 120, proc)

    stdout, stderr = play(program, data_dir, work, display, os.path.join(pictures, "spot%03d.bmp"), middle)
    expect("no camera could be opened" not in stderr, "the source did not open", stdout, stderr)
    expect("reading the camera pictures from" in stderr, "the source is not said", stdout, stderr)
    return 0


SCENARIOS = {
    "no-camera": scenario_no_camera,
    "missing-source": scenario_missing_source,
    "source-preview": scenario_source_preview,
}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in SCENARIOS:
        print(__doc__)
        return 2
    scenario, program, data_dir = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    for tool in ("Xvfb", "xdotool", "import"):
        if not shutil.which(tool):
            print("%s is not installed" % tool)
            return SKIP
    work = tempfile.mkdtemp(prefix="glowmites-camera-")
    try:
        with Xvfb() as x:
            status = SCENARIOS[scenario](program, data_dir, work, x.display)
    except Failure as failure:
        print("FAILED: %s" % failure)
        print("(files kept in %s)" % work)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
