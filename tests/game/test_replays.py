"""End to end: recorded play.  A game of each real program is recorded under
Xvfb (glowmites-mouse driven by xdotool through pointer moves, both buttons,
a death and its restart; glowmites-camera watching a picture source with a
moving bright spot), then replayed headless twice: both runs give the same
frame hash, and the screenshots taken while recording (S held) equal the
replayed frames of the same passes.  The mouse game is also replayed in the
game's window, which shows the same frames.  Bad replays are refused with
one line and status 2."""

import filecmp
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

import replays
from harness import DEADLINE, Game, XvfbTest, press_escape, read_bmp, wait_until, write_bmp

BIN = os.environ["GLOW_BIN_DIR"]
DATA = os.environ["GLOW_DATA_DIR"]
PROGRAMS = {"mouse": os.path.join(BIN, "glowmites-mouse"),
            "camera": os.path.join(BIN, "glowmites-camera")}
SUMMARY = re.compile(r"^timedemo (.*): (\d+) passes, (\d+) ticks, [0-9.]+ s, [0-9.]+ us per pass "
                     r"\(99th percentile [0-9.]+ us\), frames ([0-9a-f]{16})$")


def timedemo(program, replay_file, frames=None, cwd=None):
    args = [program, "--replay", replay_file, "--timedemo"]
    if frames:
        args += ["--frames", frames]
    env = dict(os.environ)
    env.pop("DISPLAY", None)  # no display at all: the timedemo needs none
    done = subprocess.run(args, env=env, cwd=cwd, capture_output=True, timeout=DEADLINE * 3)
    return done


class RecordAndReplay(XvfbTest):
    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="glowmites-replay-")

    def tearDown(self):
        super().tearDown()
        shutil.rmtree(self.work, ignore_errors=True)

    def hold_s(self, game, shots):
        """Holds S until at least `shots` more screenshots exist."""
        sss = os.path.join(game.cwd, "sss")
        count = lambda: len(os.listdir(sss)) if os.path.isdir(sss) else 0
        before = count()
        self.x.xdotool("keydown", "s")
        self.assertTrue(wait_until(lambda: count() >= before + shots), game.stderr())
        self.x.xdotool("keyup", "s")

    def check_replay(self, program, game, record):
        """Replays record headless twice and compares with the shots."""
        runs = []
        for n in range(2):
            frames = os.path.join(self.work, "frames%d" % n)
            done = timedemo(program, record, frames)
            err = done.stderr.decode()
            self.assertEqual(done.returncode, 0, err)
            summary = [line for line in err.splitlines() if line.startswith("timedemo")]
            self.assertEqual(len(summary), 1, err)
            match = SUMMARY.match(summary[0])
            self.assertIsNotNone(match, summary[0])
            runs.append(match.groups())
        self.assertEqual(runs[0], runs[1])
        header, passes = replays.read_replay(record)
        self.assertEqual(int(runs[0][1]), len(passes))
        self.assertEqual(int(runs[0][2]), sum(p["ticks"] for p in passes))

        # The k-th pass with S held saved shot k; its view is frame rows 20..99.
        shot_passes = [i for i, p in enumerate(passes) if p["keys"] & replays.KEY_S]
        shots = sorted(os.listdir(os.path.join(game.cwd, "sss")))
        self.assertEqual(len(shots), len(shot_passes))
        self.assertGreater(len(shots), 0)
        for number, (name, index) in enumerate(zip(shots, shot_passes)):
            self.assertEqual(name, "shot%04d.bmp" % number)
            _, _, shot = read_bmp(os.path.join(game.cwd, "sss", name))
            _, _, frame = read_bmp(os.path.join(self.work, "frames0", "frame%06d.bmp" % index))
            differ = [(x, y) for y in range(80) for x in range(160) if shot(x, y) != frame(x, y + 20)]
            self.assertEqual(differ, [], "%s against the replayed pass %d" % (name, index))
        return header, passes

    def test_a_mouse_game_with_a_death_replays_to_the_same_frames(self):
        record = os.path.join(self.work, "mouse.glr")
        game = Game(PROGRAMS["mouse"], self.x.env(), data_dir=DATA, args=["--record", record])
        self.games.append(game)
        x = self.x
        x.xdotool("mousemove", "320", "240")
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
        # Line Allegro's pointer up with the X pointer (the level start moved it).
        x.xdotool("mousemove", "0", "0")
        x.xdotool("mousemove", "639", "479")
        x.xdotool("mousemove", "400", "140")
        time.sleep(1.0)
        self.hold_s(game, 3)
        x.xdotool("mousedown", "1")   # a brighter light, which costs stamina
        time.sleep(0.5)
        x.xdotool("mouseup", "1")
        x.xdotool("mousedown", "3")   # the light off
        time.sleep(0.5)
        x.xdotool("mouseup", "3")
        # Down into the cave's floor (level row 58 and below): the glowmite
        # bursts and the level starts again 48 ticks later.
        x.xdotool("mousemove", "120", "470")
        self.assertTrue(game.wait_for_output("RESTARTING LEVEL 1"), game.stdout() + game.stderr())
        self.hold_s(game, 3)
        x.xdotool("mousemove", "0", "0")
        x.xdotool("mousemove", "639", "479")
        x.xdotool("mousemove", "300", "160")
        time.sleep(0.5)
        self.hold_s(game, 2)
        self.assertEqual(press_escape(x, game), 0, game.stderr())

        header, passes = self.check_replay(PROGRAMS["mouse"], game, record)
        self.assertEqual((header["version"], header["program"], header["start_level"]), (1, 1, 1))
        # Inputs only: a few bytes per tick.
        ticks = sum(p["ticks"] for p in passes)
        self.assertLess(os.path.getsize(record), 30 + 6 * len(passes) + 5 * ticks + 10)

        # The same replay in the game's window, at the game's pace.
        window_frames = os.path.join(self.work, "window")
        replayed = Game(PROGRAMS["mouse"], self.x.env(), data_dir=DATA,
                        args=["--replay", record, "--frames", window_frames])
        self.games.append(replayed)
        self.assertIsNotNone(replayed.wait_exit(DEADLINE * 2), "the windowed replay did not end")
        self.assertEqual(replayed.proc.returncode, 0, replayed.stderr())
        self.assertIn("has ended", replayed.stderr())
        names = sorted(os.listdir(window_frames))
        self.assertEqual(names, sorted(os.listdir(os.path.join(self.work, "frames0"))))
        _, mismatch, errors = filecmp.cmpfiles(window_frames, os.path.join(self.work, "frames0"),
                                               names, shallow=False)
        self.assertEqual((mismatch, errors), ([], []))

    def test_a_camera_game_replays_to_the_same_frames(self):
        # A bright spot that walks across the camera's view, then stays.
        pictures = os.path.join(self.work, "pictures")
        os.mkdir(pictures)
        for i in range(20):
            cx, cy = 30 + 5 * i, 60

            def colour(x, y, cx=cx, cy=cy):
                d = abs(x - cx) + abs(y - cy)
                return (255, 255, 255) if d <= 2 else (200, 190, 150) if d <= 4 else (10, 10, 10)
            write_bmp(os.path.join(pictures, "spot%03d.bmp" % i), 160, 120, colour)
        record = os.path.join(self.work, "camera.glr")
        game = Game(PROGRAMS["camera"], self.x.env(), data_dir=DATA,
                    args=["--record", record, "--camera-source", os.path.join(pictures, "spot%03d.bmp")])
        self.games.append(game)
        self.x.xdotool("mousemove", "320", "240")
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
        self.hold_s(game, 4)
        time.sleep(0.5)
        self.hold_s(game, 4)
        self.assertTrue(wait_until(lambda: "has no more pictures" in game.stderr()), game.stderr())
        self.hold_s(game, 2)
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())

        header, passes = self.check_replay(PROGRAMS["camera"], game, record)
        self.assertEqual(header["program"], 0)
        self.assertTrue(any(p["keys"] & replays.PICTURE for p in passes))


def replay_bytes(program, passes):
    """A small valid replay: program 1 (mouse) or 0 (camera), passes of
    (keys, ticks)."""
    body = b"GLOWRPLY" + struct.pack("<HBBII", 1, program, 1, 12345, 0)
    ticks = 0
    for keys, count in passes:
        body += b"P" + struct.pack("<BI", keys, count)
        body += (struct.pack("<hhB", 320, 240, 0) if program == 1 else b"\0") * count
        ticks += count
    return body + b"E" + struct.pack("<II", len(passes), ticks)


class BadReplays(unittest.TestCase):
    def test_bad_replays_are_one_line_and_status_2(self):
        work = tempfile.mkdtemp(prefix="glowmites-badreplay-")
        try:
            good = {1: replay_bytes(1, [(0, 1), (1, 2), (0, 0)]),
                    0: replay_bytes(0, [(0, 1), (0, 3)])}
            cases = []
            for program, name in ((1, "mouse"), (0, "camera")):
                data = good[program]
                other = PROGRAMS["camera" if program == 1 else "mouse"]
                mine = PROGRAMS[name]
                cases += [
                    (mine, None, "missing"),
                    (mine, b"", "not a glowmites replay"),
                    (mine, data[:5], "truncated"),
                    (mine, data[:20], "truncated"),
                    (mine, data[:27], "truncated"),
                    (mine, data[:-1], "truncated"),
                    (mine, data[:-9], "truncated"),
                    (mine, b"BM" + b"\0" * 60, "not a glowmites replay"),
                    (mine, data[:8] + struct.pack("<H", 2) + data[10:], "newer glowmites"),
                    (mine, data + b"x", "damaged"),
                    (mine, data[:20] + b"Q" + data[21:], "damaged"),
                    (other, data, "recorded by glowmites-" + name),
                ]
            for n, (program, data, said) in enumerate(cases):
                path = os.path.join(work, "replay%02d.glr" % n)
                if data is not None:
                    with open(path, "wb") as f:
                        f.write(data)
                for extra in ([], ["--timedemo"]):
                    with self.subTest(case=n, program=os.path.basename(program), said=said, extra=extra):
                        env = dict(os.environ)
                        env.pop("DISPLAY", None)
                        done = subprocess.run([program, "--replay", path, *extra], env=env,
                                              capture_output=True, timeout=DEADLINE)
                        err = done.stderr.decode()
                        self.assertEqual(done.returncode, 2, err)
                        self.assertEqual(done.stdout, b"")
                        self.assertEqual(err.count("\n"), 1, err)
                        self.assertIn(path, err)
                        self.assertIn(said, err)
            # The good ones play.
            for program, name in ((1, "mouse"), (0, "camera")):
                path = os.path.join(work, name + ".glr")
                with open(path, "wb") as f:
                    f.write(good[program])
                done = timedemo(PROGRAMS[name], path)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertRegex(done.stderr.decode(), r"timedemo .*: \d+ passes")
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def test_recording_into_a_folder_that_cannot_be_written_is_refused(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        done = subprocess.run([PROGRAMS["mouse"], "--record", "/nonexistent/folder/game.glr"], env=env,
                              capture_output=True, timeout=DEADLINE)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(done.stdout, b"")
        self.assertIn(b"cannot record into /nonexistent/folder/game.glr", done.stderr)


if __name__ == "__main__":
    unittest.main()
