"""glowmites-camera end to end, under a private Xvfb, driven by xdotool (the
harness of tests/support).

Each case starts the game, waits for what it prints (never a fixed sleep),
checks that passes of the main loop run (the game saves a screenshot per pass
while S is held), ends it with Escape and wants status 0:
  no camera        camera 0 as the game opens it; skipped on a machine that
                   has a camera, since a test never uses a real one
  missing source   GLOWMITES_CAMERA_SOURCE names pictures that do not exist
  camera options   --camera 7 opens webcam 7; --camera-source replaces the
                   environment's source
  source preview   GLOWMITES_CAMERA_SOURCE names a sequence of pictures of a
                   moving bright spot; its mirrored preview shows on the screen
  candle follow    GLOWMITES_CAMERA_SOURCE names pictures of a candle that
                   the test moves three times, while the mouse pulls elsewhere;
                   the screenshots show the glowmite flying to each place
  FIFO in play     a picture of the series playing becomes a FIFO: the series
                   ends there, saying so once, and Escape, the close button
                   and SIGTERM each end the game at once
  bad sources      every kind of bad picture source, each with its reason in
                   the game's words and nothing of OpenCV's own
"""

import glob
import math
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest

from tests.support.harness import Game, Xvfb, press_escape, read_bmp, wait_until, write_bmp, write_spot_series
from tests.support.paths import BIN, DATA

CAMERA = os.path.join(BIN, "glowmites-camera")
CLOSE_WINDOW = os.path.join(BIN, "tests", "support", "close_window")

PATIENCE = 90.0  # seconds; a slow shared machine, not a timing requirement


def game_files():
    """The game's files in the data folder, without a screenshot folder that
    a run there may have left."""
    return {name for name in os.listdir(DATA) if name != "sss"} if os.path.isdir(DATA) else set()


def report(game):
    return "\n--- stdout\n%s\n--- stderr\n%s" % (game.stdout(), game.stderr())


# The spot walks along camera row 60 from column 20 to column 110, in a 3x3
# block centred on the column; the last picture stays in view.
SPOT_ROW = 60
SPOT_COLUMNS = [20 + 10 * i for i in range(10)]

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
    once, as rows of (r, g, b), top row first; a file is read only once a
    later one exists (so it is whole), and removed after reading."""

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
            try:
                width, height, get = read_bmp(path)
                shot = [[get(x, y) for x in range(width)] for y in range(height)]
            except ValueError:
                shot = None
            os.remove(path)
            self.next = number + 1
            if shot is not None:
                yield number, shot


class Camera(unittest.TestCase):
    def setUp(self):
        for tool in ("Xvfb", "xdotool", "import"):
            if not shutil.which(tool):
                self.skipTest("%s is not installed" % tool)
        self.x = Xvfb()
        self.addCleanup(self.x.close)
        # The test's own pictures and the sources it names.
        self.work = tempfile.mkdtemp(prefix="glowmites-camera-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def wait_for(self, game, what, check):
        """Polls check() until it is true; fails if the game ends first."""
        if wait_until(check, PATIENCE, game):
            return
        if game.proc.poll() is not None:
            self.fail("the game ended (status %s) while waiting for %s%s"
                      % (game.proc.returncode, what, report(game)))
        self.fail("gave up waiting for %s%s" % (what, report(game)))

    def play(self, source, middle=None, args=()):
        """Starts the game (the game's files linked into its folder) with
        options args and the camera source, checks that its main loop runs,
        runs middle(game), ends it with Escape and wants status 0.  Returns
        (stdout, stderr)."""
        env = self.x.env()
        env.pop("OPENCV_LOG_LEVEL", None)
        env.pop("GLOWMITES_CAMERA_SOURCE", None)
        if source is not None:
            env["GLOWMITES_CAMERA_SOURCE"] = source
        game = Game(CAMERA, env, data_dir=DATA if os.path.isdir(DATA) else None, files=game_files(),
                    args=args, mark=False)
        self.addCleanup(game.close)
        self.wait_for(game, "the start-up to reach the level", lambda: "Starting up..." in game.stdout())
        # Keys reach the game only while the pointer is over its window.
        self.x.xdotool("mousemove", "320", "240")
        # While S is held the game saves one screenshot per pass: six of
        # them are six passes of the main loop, the camera's work included.
        self.x.xdotool("keydown", "s")
        self.wait_for(game, "passes of the main loop (screenshots)",
                      lambda: len(glob.glob(os.path.join(game.dir, "sss", "shot*.bmp"))) >= 6)
        self.x.xdotool("keyup", "s")
        if middle:
            middle(game)
        # Escape is tested once per pass: hold it until the game has ended.
        self.x.xdotool("keydown", "Escape")
        ended = wait_until(lambda: game.proc.poll() is not None, PATIENCE)
        self.x.xdotool("keyup", "Escape")
        if not ended:
            self.fail("gave up waiting for the game to end on Escape" + report(game))
        self.assertEqual(game.proc.returncode, 0, "status %d%s" % (game.proc.returncode, report(game)))
        return game.stdout(), game.stderr()

    def play_without_camera(self, source, args=()):
        stdout, stderr = self.play(source, args=args)
        context = "\n--- stdout\n%s\n--- stderr\n%s" % (stdout, stderr)
        self.assertIn("Setting up camera...DONE!\n", stdout, "no camera step on stdout" + context)
        # Said once, though every pass looked for a picture.
        self.assertEqual(stderr.count("no camera could be opened"), 1,
                         "the missing camera not said exactly once" + context)
        self.assertNotIn("no camera could be opened", stdout, "a camera message on stdout" + context)
        self.assertNotIn("can't open camera", stderr, "OpenCV's own warnings on stderr" + context)
        return stderr

    def test_without_a_camera_it_says_so_once_naming_camera_0(self):
        if glob.glob("/dev/video*"):
            self.skipTest("this machine has a camera; a test never uses a real one")
        stderr = self.play_without_camera(None)
        self.assertIn("(camera 0)", stderr, "the message does not name camera 0")

    def test_a_missing_picture_source_is_said_once_naming_it(self):
        source = os.path.join(self.work, "none%03d.bmp")
        stderr = self.play_without_camera(source)
        self.assertIn(source, stderr, "the message does not name the source")

    def test_camera_opens_that_webcam_and_camera_source_replaces_the_environments(self):
        """--camera N opens webcam N; --camera-source takes the place of the
        environment's source."""
        if glob.glob("/dev/video7"):
            self.skipTest("this machine has a camera 7; a test never uses a real one")
        stderr = self.play_without_camera(None, ["--camera", "7"])
        self.assertIn("(camera 7)", stderr, "the message does not name camera 7")
        chosen = os.path.join(self.work, "chosen%03d.bmp")
        stderr = self.play_without_camera(os.path.join(self.work, "env%03d.bmp"),
                                          ["--camera-source", chosen])
        replaced = chosen in stderr and "env%03d" not in stderr and "--camera-source" in stderr
        self.assertTrue(replaced, "--camera-source did not replace the environment's source:\n" + stderr)

    def test_a_picture_source_shows_its_mirrored_preview(self):
        pictures = os.path.join(self.work, "pictures")
        os.mkdir(pictures)
        write_spot_series(pictures, SPOT_COLUMNS, SPOT_ROW)

        last = SPOT_COLUMNS[-1]
        # Camera column c is previewed at frame column 159 - c, 4x4 screen pixels.
        screen_x, screen_y = 4 * (159 - last) + 2, 4 * SPOT_ROW + 2

        def middle(game):
            self.wait_for(game, "the end of the picture sequence",
                          lambda: "has no more pictures" in game.stderr())
            self.wait_for(game, "the preview of the spot at frame column %d" % (159 - last),
                          lambda: min(self.x.pixel(screen_x, screen_y)) >= 120)

        stdout, stderr = self.play(os.path.join(pictures, "spot%03d.bmp"), middle)
        context = "\n--- stdout\n%s\n--- stderr\n%s" % (stdout, stderr)
        self.assertNotIn("no camera could be opened", stderr, "the source did not open" + context)
        self.assertIn("reading the camera pictures from", stderr, "the source is not said" + context)

    def test_the_glowmite_follows_a_candle_and_not_the_mouse(self):
        pictures = os.path.join(self.work, "pictures")
        os.mkdir(pictures)
        hold_candle(pictures, CANDLE_PATH[0])
        for i in range(CANDLE_PICTURES):
            os.symlink("candle.bmp", os.path.join(pictures, "candle%04d.bmp" % i))
        followed = []

        def follow(game):
            shots = Screenshots(os.path.join(game.dir, "sss"))
            shots.skip_present()
            self.x.xdotool("keydown", "s")
            start = (30, 30)
            for stage, target in enumerate(CANDLE_PATH):
                hold_candle(pictures, target)
                preview = preview_in_shot(candle_pixels(target))
                # The mouse pulls elsewhere, and in the middle stage its left
                # button is held (in the mouse build that would burn the
                # stamina and sink the glowmite): the camera build must not
                # care.
                self.x.xdotool("mousemove", str(4 * start[0]), str(4 * (start[1] + 20)))
                if stage == 1:
                    self.x.xdotool("mousedown", "1")
                track = []

                def arrived():
                    for number, rows in shots.new():
                        # The preview says which candle this pass saw; passes
                        # that still saw the previous one do not count.
                        if not all(min(rows[y][x]) >= 120 for x, y in preview):
                            continue
                        seen = find_glowmite(rows, preview)
                        if seen is not None:
                            track.append((number, seen))
                    near = [abs(x - target[0]) <= 1 and abs(y - target[1]) <= 1 for _, (x, y) in track]
                    return len(near) >= 5 and all(near[-5:])

                if not wait_until(arrived, PATIENCE, game):
                    ended = game.proc.poll() is not None
                    self.fail("%s the glowmite at %s, following the candle from %s; it was seen at %s%s"
                              % ("the game ended (status %s) while waiting for" % game.proc.returncode
                                 if ended else "gave up waiting for", target, start,
                                 " ".join("%d,%d" % p for _, p in track), report(game)))
                if stage == 1:
                    self.x.xdotool("mouseup", "1")
                followed.append((target, track))
                start = target
            self.x.xdotool("keyup", "s")

        stdout, stderr = self.play(os.path.join(pictures, "candle%04d.bmp"), follow)
        context = "\n--- stdout\n%s\n--- stderr\n%s" % (stdout, stderr)
        self.assertNotIn("no camera could be opened", stderr, "the source did not open" + context)
        # "RESTARTING LEVEL" after a burst would count too.
        self.assertEqual(stdout.count("STARTING LEVEL"), 1, "the glowmite died or left level 1" + context)
        for target, track in followed:
            path = " ".join("%d,%d" % p for _, p in track)
            print("candle at %s: glowmite seen at %s" % (target, path))
            # It flew there: seen well away from the candle first, and never
            # farther from it than a moment before (a glowmite that jumped,
            # or drifted off and came back, would not pass).
            away = [math.hypot(x - target[0], y - target[1]) for _, (x, y) in track]
            self.assertGreaterEqual(max(away), 10, "the glowmite was never seen away from the candle at %s: %s%s"
                                    % (target, path, context))
            self.assertTrue(all(b <= a + 1.5 for a, b in zip(away, away[1:])),
                            "the glowmite turned away from the candle at %s: %s%s" % (target, path, context))


def huge_bmp(path, side):
    """A 24-bit BMP of side x side black pixels as a sparse file: its headers
    and a hole."""
    row = side * 3
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 54 + row * side, 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, side, side, 1, 24, 0, row * side, 2835, 2835, 0, 0))
        f.truncate(54 + row * side)


def black_bmp(path):
    write_bmp(path, 160, 120, lambda x, y: (0, 0, 0))


# Bad picture sources: what the folder W holds (name: what it is), the
# source named, and the lines the game says about it on standard error
# (W the folder; its sound and the line naming the source aside), in order.
NO_CAMERA = "no camera could be opened (%s): the game goes on without the candle"
NO_SERIES = "%s: %s is no numbered series: its number must be written %%d, %%u, %%03d or the like, once"
BAD_SOURCES = [
    ("a missing folder", {}, "W/none/spot%03d.bmp",
     ["W/none/spot%03d.bmp: there is no picture W/none/spot000.bmp nor W/none/spot001.bmp"]),
    ("a missing picture", {}, "W/flame.bmp", ["W/flame.bmp: there is no picture W/flame.bmp"]),
    ("a missing film", {}, "W/flame.avi", ["W/flame.avi: No such file or directory"]),
    ("a series from 005", {"late005.bmp": "picture", "late006.bmp": "picture"}, "W/late%03d.bmp",
     ["W/late%03d.bmp: there is no picture W/late000.bmp nor W/late001.bmp"]),
    ("%s", {"p000.bmp": "picture"}, "W/p%s.bmp", [NO_SERIES % ("W/p%s.bmp", "W/p%s.bmp")]),
    ("%x", {"p000.bmp": "picture"}, "W/p%x.bmp", [NO_SERIES % ("W/p%x.bmp", "W/p%x.bmp")]),
    ("%%%03d", {"p%000.bmp": "picture"}, "W/p%%%03d.bmp", [NO_SERIES % ("W/p%%%03d.bmp", "W/p%%%03d.bmp")]),
    ("%n", {"p000.bmp": "picture"}, "W/p%n.bmp", [NO_SERIES % ("W/p%n.bmp", "W/p%n.bmp")]),
    ("a cut film", {"cut.avi": b"RIFF\xa0\x86\x01\x00AVI LIST\x88\x13\x00\x00hdrlavih"}, "W/cut.avi",
     ["W/cut.avi: no pictures can be read from it (an MJPEG .avi film cut short or damaged?)"]),
    ("a damaged first picture", {"bad000.bmp": b"P6\n160 120\n255\n" + bytes(100)}, "W/bad%03d.bmp",
     ["W/bad%03d.bmp: W/bad000.bmp: not a BMP picture"]),
    ("a huge picture", {"huge000.bmp": "huge"}, "W/huge%03d.bmp",
     ["W/huge%03d.bmp: W/huge000.bmp: the picture is 18000x18000, larger than 8192x8192"]),
    ("a gap", {"gap000.bmp": "picture", "gap003.bmp": "picture"}, "W/gap%03d.bmp",
     ["the camera pictures end: W/gap001.bmp is missing, though W/gap003.bmp comes later",
      "W/gap%03d.bmp has no more pictures: its last picture stays in view"]),
]


class PictureSources(unittest.TestCase):
    def setUp(self):
        for tool in ("Xvfb", "xdotool"):
            if not shutil.which(tool):
                self.skipTest("%s is not installed" % tool)
        self.x = Xvfb()
        self.addCleanup(self.x.close)
        self.work = tempfile.mkdtemp(prefix="glowmites-sources-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def start(self, source):
        env = self.x.env()
        env.pop("OPENCV_LOG_LEVEL", None)
        env.pop("GLOWMITES_CAMERA_DEBUG", None)
        game = Game(CAMERA, env, data_dir=DATA, args=["--window", "--camera-source", source])
        self.addCleanup(game.close)
        self.x.xdotool("mousemove", "320", "240")
        return game

    def said(self, game):
        """What the game said on standard error about its camera, in order."""
        return [line for line in game.stderr().splitlines()
                if "sound" not in line and not line.startswith("reading the camera pictures from")]

    def test_every_bad_picture_source_is_said_with_its_reason_and_nothing_of_opencv(self):
        for what, files, source, lines in BAD_SOURCES:
            with self.subTest(source=what):
                folder = tempfile.mkdtemp(dir=self.work)
                for name, content in files.items():
                    path = os.path.join(folder, name)
                    if content == "picture":
                        black_bmp(path)
                    elif content == "huge":
                        huge_bmp(path, 18000)
                    else:
                        with open(path, "wb") as f:
                            f.write(content)
                named = source.replace("W", folder, 1)
                expected = [line.replace("W/", folder + "/") for line in lines]
                if "has no more pictures" not in lines[-1]:
                    expected.append(NO_CAMERA % named)
                game = self.start(named)
                self.assertTrue(wait_until(lambda: len(self.said(game)) >= len(expected), game=game),
                                game.stderr())
                self.assertEqual(press_escape(self.x, game), 0, game.stderr())
                self.assertEqual(self.said(game), expected)

    def test_a_series_picture_turned_into_a_fifo_in_play_ends_the_series_and_the_game_ends_at_once(self):
        # Links to one picture, enough for 200 s at 15 a second.
        pictures = os.path.join(self.work, "pictures")
        os.mkdir(pictures)
        black_bmp(os.path.join(pictures, "black.bmp"))
        for i in range(3000):
            os.symlink("black.bmp", os.path.join(pictures, "spot%04d.bmp" % i))
        source = os.path.join(pictures, "spot%04d.bmp")
        for how in ("Escape", "the close button", "SIGTERM"):
            with self.subTest(ended_by=how):
                started = time.monotonic()
                game = self.start(source)
                self.assertTrue(game.wait_for_output("Starting up..."), game.stderr())
                # Two seconds ahead of the pictures the grabber can have read.
                number = int((time.monotonic() - started) * 15) + 30
                fifo = os.path.join(pictures, "spot%04d.bmp" % number)
                os.remove(fifo)
                os.mkfifo(fifo)
                ends = "the camera pictures end: %s: is a FIFO, not a file" % fifo
                self.assertTrue(wait_until(lambda: ends in game.stderr(), game=game), game.stderr())
                asked = time.monotonic()
                if how == "Escape":
                    status = press_escape(self.x, game)
                elif how == "SIGTERM":
                    game.proc.send_signal(signal.SIGTERM)
                    status = game.wait_exit()
                else:
                    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                                            env=self.x.env(), capture_output=True, text=True).stdout.split()[0]
                    subprocess.run([CLOSE_WINDOW, window], env=self.x.env(), check=True)
                    status = game.wait_exit()
                took = time.monotonic() - asked
                self.assertEqual(status, 128 + signal.SIGTERM if how == "SIGTERM" else 0, game.stderr())
                print("%s ended the game in %.2f s" % (how, took))
                self.assertEqual(self.said(game), [ends, source + " has no more pictures: its last picture stays in view"])
                os.remove(fifo)
                os.symlink("black.bmp", fifo)


if __name__ == "__main__":
    unittest.main()
