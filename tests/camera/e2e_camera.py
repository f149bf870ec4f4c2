#!/usr/bin/env python3
"""glowmites-camera end to end, under a private Xvfb, driven by xdotool.

    e2e_camera.py SCENARIO PROGRAM DATA_DIR

Scenarios:
  no-camera       camera 0 as the game opens it; skipped on a machine that
                  has a camera, since a test never uses a real one
  missing-source  GLOWMITES_CAMERA_SOURCE names pictures that do not exist
  camera-options  --camera 7 opens webcam 7; --camera-source replaces the
                  environment's source
  source-preview  GLOWMITES_CAMERA_SOURCE names a sequence of pictures of a
                  moving bright spot; its mirrored preview shows on the screen
  candle-follow   GLOWMITES_CAMERA_SOURCE names pictures of a candle that
                  the test moves three times, while the mouse pulls elsewhere;
                  the screenshots show the glowmite flying to each place

Each starts the game, waits for what it prints (never a fixed sleep), checks
that passes of the main loop run (the game saves a screenshot per pass while
S is held), ends it with Escape and wants status 0.  Exit status 77 means
skipped.
"""

import glob
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

# The private Xvfb of the end-to-end harness.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import Xvfb  # noqa: E402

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


def xdotool(display, *args):
    subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=display), check=True)


def play(program, data_dir, work, display, source, middle, args=()):
    """Starts the game in work (the game's files linked in) with options
    args, checks that its main loop runs, runs middle(proc, err_path), ends
    it with Escape.  Returns (stdout, stderr)."""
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
        proc = subprocess.Popen([program, *args], cwd=work, env=env, stdout=out, stderr=err)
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


def no_camera(program, data_dir, work, display, source, args=()):
    stdout, stderr = play(program, data_dir, work, display, source, lambda proc, err: None, args)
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


def scenario_camera_options(program, data_dir, work, display):
    """--camera N opens webcam N; --camera-source takes the place of the
    environment's source."""
    if glob.glob("/dev/video7"):
        print("this machine has a camera 7; a test never uses a real one")
        return SKIP
    first = os.path.join(work, "first")
    os.mkdir(first)
    stderr = no_camera(program, data_dir, first, display, None, ["--camera", "7"])
    if "(camera 7)" not in stderr:
        raise Failure("the message does not name camera 7:\n" + stderr)
    second = os.path.join(work, "second")
    os.mkdir(second)
    chosen = os.path.join(second, "chosen%03d.bmp")
    stderr = no_camera(program, data_dir, second, display, os.path.join(second, "env%03d.bmp"),
                       ["--camera-source", chosen])
    if chosen not in stderr or "env%03d" in stderr or "--camera-source" not in stderr:
        raise Failure("--camera-source did not replace the environment's source:\n" + stderr)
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


# The candle the test holds is a hollow square of white camera pixels: the
# finder steers by the centre of its box, while the preview the game draws
# over the frame (and so into the screenshots) lights only the square's edge,
# CANDLE_HALF pixels away from where the glowmite comes to rest.
CANDLE_HALF = 5

# Where the test moves the candle, in level pixels (column, row) of level 1,
# from the glowmite's start at (30, 30): right and a little down, left and
# down, right and up out of the low zone.  All on open ground, away from the
# sprites, and left of view column 100, so the view never scrolls and a
# screenshot column is a level column.
CANDLE_PATH = [(85, 36), (40, 50), (70, 24)]

# The pictures are links to one file that the test replaces whenever it moves
# the candle; there are enough of them for 200 s at 15 pictures a second.
# The camera thus shows the candle where the test holds it, whenever the game
# reads it, and no stage of the test depends on how fast the game runs.
CANDLE_PICTURES = 3000

# The glowmite's two pixels are grey (the master brightness, 255 once the
# level has faded in); nothing else in level 1's view is an exact grey this
# bright, except the preview of the candle, which the test knows and skips.
GLOWMITE_GREY_MIN = 128


def candle_pixels(target):
    """Camera pixels (byte column, row) of the candle that the finder turns
    into the level point target while the view is not scrolled: its box centre
    is camera column 159 - column (numbered from 1), camera row row + 20."""
    column, row = target
    cx, cy = 159 - column, row + 20
    pixels = set()
    for d in range(-CANDLE_HALF, CANDLE_HALF + 1):
        for x, y in ((cx + d, cy - CANDLE_HALF), (cx + d, cy + CANDLE_HALF),
                     (cx - CANDLE_HALF, cy + d), (cx + CANDLE_HALF, cy + d)):
            pixels.add((x - 1, y))
    return pixels


def preview_in_shot(pixels):
    """Where the preview of those camera pixels lies in a screenshot: camera
    column x (numbered from 1) at frame column 159 - x, camera row y at frame
    row y, and the screenshot starts at frame row 20."""
    return {(158 - bx, y - 20) for bx, y in pixels}


def hold_candle(pictures, target):
    """Replaces the picture every link points to, in one step, so the game
    never reads half a picture."""
    lit = candle_pixels(target)
    path = os.path.join(pictures, "candle.bmp")
    write_bmp(path + ".new", 160, 120, lambda x, y: (255, 255, 255) if (x, y) in lit else (0, 0, 0))
    os.replace(path + ".new", path)


def read_bmp(path):
    """A 24- or 32-bit BMP as (width, height, rows of (r, g, b)), top row
    first; None while the file is not whole."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 54 or data[:2] != b"BM":
        return None
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits not in (24, 32):
        return None
    step = bits // 8
    stride = (width * step + 3) & ~3
    if len(data) < offset + stride * abs(height):
        return None
    rows = []
    for y in range(abs(height)):
        at = offset + stride * (abs(height) - 1 - y if height > 0 else y)
        rows.append([(data[at + x * step + 2], data[at + x * step + 1], data[at + x * step])
                     for x in range(width)])
    return width, abs(height), rows


def find_glowmite(rows, skip):
    """The glowmite's level position (fx, fy) in a screenshot of the
    unscrolled view, or None when it is not clearly there.  It is two pixels
    of one grey: lying, (fx, fy) and (fx + 1, fy); standing, (fx, fy) and
    (fx, fy - 1)."""
    greys = [(x, y) for y, row in enumerate(rows) for x, (r, g, b) in enumerate(row)
             if r == g == b >= GLOWMITE_GREY_MIN and (x, y) not in skip]
    if len(greys) != 2 or rows[greys[0][1]][greys[0][0]] != rows[greys[1][1]][greys[1][0]]:
        return None
    (x1, y1), (x2, y2) = sorted(greys)
    if y1 == y2 and x2 == x1 + 1:
        return x1, y1
    if x1 == x2 and y2 == y1 + 1:
        return x1, y2
    return None


class Screenshots:
    """The screenshots the game saves while S is held, oldest first, each
    once; a file is read only once a later one exists (so it is whole), and
    removed after reading."""

    def __init__(self, folder):
        self.folder = folder
        self.next = 0

    def numbers(self):
        names = glob.glob(os.path.join(self.folder, "shot*.bmp"))
        return sorted(int(os.path.basename(n)[4:-4]) for n in names)

    def skip_present(self):
        numbers = self.numbers()
        self.next = numbers[-1] + 1 if numbers else 0

    def new(self):
        numbers = self.numbers()
        for number in numbers[:-1]:
            if number < self.next:
                continue
            path = os.path.join(self.folder, "shot%04d.bmp" % number)
            shot = read_bmp(path)
            os.remove(path)
            self.next = number + 1
            if shot is not None:
                yield number, shot


def scenario_candle_follow(program, data_dir, work, display):
    pictures = os.path.join(work, "pictures")
    os.mkdir(pictures)
    hold_candle(pictures, CANDLE_PATH[0])
    for i in range(CANDLE_PICTURES):
        os.symlink("candle.bmp", os.path.join(pictures, "candle%04d.bmp" % i))
    report = []

    def follow(proc, err_path):
        shots = Screenshots(os.path.join(work, "sss"))
        shots.skip_present()
        xdotool(display, "keydown", "s")
        start = (30, 30)
        for stage, target in enumerate(CANDLE_PATH):
            hold_candle(pictures, target)
            preview = preview_in_shot(candle_pixels(target))
            # The mouse pulls elsewhere, and in the middle stage its left
            # button is held (in the mouse build that would burn the stamina
            # and sink the glowmite): the camera build must not care.
            xdotool(display, "mousemove", str(4 * start[0]), str(4 * (start[1] + 20)))
            if stage == 1:
                xdotool(display, "mousedown", "1")
            track = []

            def arrived():
                for number, (width, height, rows) in shots.new():
                    # The preview says which candle this pass saw; passes that
                    # still saw the previous one do not count.
                    if not all(min(rows[y][x]) >= 120 for x, y in preview):
                        continue
                    seen = find_glowmite(rows, preview)
                    if seen is not None:
                        track.append((number, seen))
                near = [abs(x - target[0]) <= 1 and abs(y - target[1]) <= 1 for _, (x, y) in track]
                return len(near) >= 5 and all(near[-5:])

            try:
                wait_for("the glowmite at %s, following the candle from %s" % (target, start), arrived, proc)
            except Failure as failure:
                raise Failure("%s; it was seen at %s" % (failure, " ".join("%d,%d" % p for _, p in track)))
            if stage == 1:
                xdotool(display, "mouseup", "1")
            report.append((target, track))
            start = target
        xdotool(display, "keyup", "s")

    stdout, stderr = play(program, data_dir, work, display, os.path.join(pictures, "candle%04d.bmp"), follow)
    expect("no camera could be opened" not in stderr, "the source did not open", stdout, stderr)
    # "RESTARTING LEVEL" after a burst would count too.
    expect(stdout.count("STARTING LEVEL") == 1, "the glowmite died or left level 1", stdout, stderr)
    for target, track in report:
        path = " ".join("%d,%d" % p for _, p in track)
        print("candle at %s: glowmite seen at %s" % (target, path))
        # It flew there: seen well away from the candle first, and never
        # farther from it than a moment before (a glowmite that jumped, or
        # drifted off and came back, would not pass).
        away = [math.hypot(x - target[0], y - target[1]) for _, (x, y) in track]
        expect(max(away) >= 10, "the glowmite was never seen away from the candle at %s: %s" % (target, path),
               stdout, stderr)
        expect(all(b <= a + 1.5 for a, b in zip(away, away[1:])),
               "the glowmite turned away from the candle at %s: %s" % (target, path), stdout, stderr)
    return 0


SCENARIOS = {
    "no-camera": scenario_no_camera,
    "missing-source": scenario_missing_source,
    "camera-options": scenario_camera_options,
    "source-preview": scenario_source_preview,
    "candle-follow": scenario_candle_follow,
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
