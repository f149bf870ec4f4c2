"""End to end: how a game ends when it is not by Escape, and what it will not
wait on.  SIGTERM, SIGINT and SIGHUP at random moments end the game in order
(status 128 + the signal, never an abort, within seconds) with its recording
finished; SIGKILL leaves a recording that plays its whole passes; a closed
console does not end up in the replay, and a closed pipe does not end the
game; a stopped game resumes without playing the time it was stopped; a FIFO
among the game's files or as the camera's pictures is refused and the game
starts.

GLOW_SIGNAL_RUNS sets how many signal runs the first test makes (12 by
default; 500 to measure)."""

import os
import random
import re
import signal
import subprocess
import tempfile
import time
import unittest

from tests.support import replays
from tests.support.harness import DEADLINE, Game, XvfbTest, press_escape, wait_until
from tests.support.paths import BIN, DATA

MOUSE = os.path.join(BIN, "glowmites-mouse")
CAMERA = os.path.join(BIN, "glowmites-camera")
SUMMARY = re.compile(r"^timedemo .*: (\d+) passes, (\d+) ticks")

# A signal's game ends within this many seconds (its shutdown is cut off
# after four).
ENDS_WITHIN = 5.0


def timedemo(replay_file):
    """(status, stderr, passes) of the replay played headless."""
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    done = subprocess.run([MOUSE, "--replay", replay_file, "--timedemo"], env=env,
                          capture_output=True, timeout=DEADLINE * 3)
    err = done.stderr.decode(errors="replace")
    passes = [int(m.group(1)) for m in map(SUMMARY.match, err.splitlines()) if m]
    return done.returncode, err, passes[0] if passes else None


class Signals(XvfbTest):
    def test_term_int_and_hup_end_the_game_in_order_with_its_recording(self):
        runs = int(os.environ.get("GLOW_SIGNAL_RUNS", "12"))
        chosen = random.Random(os.environ.get("GLOW_SIGNAL_SEED", "glowmites"))
        statuses = {}
        for run in range(runs):
            sig = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)[run % 3]
            # Anywhere from the middle of start-up to well into play.
            delay = chosen.uniform(0.0, 2.5)
            game = self.start(MOUSE, data_dir=DATA, args=["--window", "--record", "r.glr"])
            what = "run %d, %s after %.2f s" % (run, sig.name, delay)
            time.sleep(delay)
            game.proc.send_signal(sig)
            sent = time.monotonic()
            status = game.wait_exit(DEADLINE)
            took = time.monotonic() - sent
            self.assertIsNotNone(status, what + ": never ended")
            self.assertEqual(status, 128 + sig, what + ":\n" + game.stderr())
            self.assertLess(took, ENDS_WITHIN, what)
            statuses[status] = statuses.get(status, 0) + 1

            # A game that got as far as recording left a whole replay.
            record = os.path.join(game.cwd, "r.glr")
            if os.path.exists(record):
                code, err, passes = timedemo(record)
                self.assertEqual(code, 0, what + ":\n" + err)
                self.assertNotIn("ends early", err, what)
            self.assertFalse([n for n in os.listdir(game.cwd) if n.startswith(".r.glr")],
                             what + ": a temporary recording is left")
            game.close()
            self.games.remove(game)
        print("signal runs:", runs, "statuses:", statuses)

    def test_sigkill_leaves_a_replay_that_plays_its_whole_passes(self):
        game = self.start(MOUSE, data_dir=DATA, args=["--window", "--record", "k.glr"])
        self.assertTrue(game.wait_for_output("Starting up..."), game.stderr())
        time.sleep(3.0)
        game.proc.send_signal(signal.SIGKILL)
        game.wait_exit()
        code, err, passes = timedemo(os.path.join(game.cwd, "k.glr"))
        self.assertEqual(code, 0, err)
        self.assertIn("ends early", err)
        # Flushed once a second: of three seconds of play, at least one is there.
        self.assertGreater(passes or 0, 0, err)
        _, recorded = replays.read_replay(os.path.join(game.cwd, "k.glr"))
        self.assertGreaterEqual(sum(p["ticks"] for p in recorded), 30, err)


class Console(XvfbTest):
    def test_a_closed_standard_output_stays_out_of_the_replay(self):
        game = Game(MOUSE, self.x.env(), data_dir=DATA, args=["--window", "--record", "c.glr"],
                    popen={"stdout": None, "preexec_fn": lambda: os.close(1)})
        self.games.append(game)
        record = os.path.join(game.cwd, "c.glr")
        self.assertTrue(wait_until(lambda: os.path.exists(record) and os.path.getsize(record) > 40),
                        game.stderr())
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())
        with open(record, "rb") as f:
            self.assertEqual(f.read(8), b"GLOWRPLY")
        code, err, _ = timedemo(record)
        self.assertEqual(code, 0, err)

    def test_a_closed_pipe_on_standard_output_does_not_end_the_game(self):
        reader, writer = os.pipe()
        os.close(reader)  # as `| head -2` does once it has its lines
        game = Game(MOUSE, self.x.env(), data_dir=DATA, args=["--window"], popen={"stdout": writer})
        self.games.append(game)
        os.close(writer)
        time.sleep(2.0)  # start-up and some play, every console line refused
        self.assertIsNone(game.proc.poll(), game.stderr())
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())


class Stall(XvfbTest):
    def test_a_stopped_game_resumes_without_playing_the_missed_time(self):
        game = self.start(MOUSE, data_dir=DATA, args=["--window", "--record", "s.glr"])
        self.assertTrue(game.wait_for_output("Starting up..."), game.stderr())
        time.sleep(1.0)
        game.proc.send_signal(signal.SIGSTOP)
        time.sleep(3.0)
        game.proc.send_signal(signal.SIGCONT)
        self.assertTrue(wait_until(lambda: "held up" in game.stderr()), game.stderr())
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())
        _, passes = replays.read_replay(os.path.join(game.cwd, "s.glr"))
        self.assertLessEqual(max(p["ticks"] for p in passes), 30)
        self.assertEqual(game.stderr().count("held up"), 1, game.stderr())


def folder_with_a_fifo(fifo, data_dir=None):
    """A fresh folder holding the game's files (when data_dir is given) with
    fifo made a FIFO in place of its file."""
    work = tempfile.mkdtemp(prefix="glowmites-fifo-")
    for name in os.listdir(data_dir) if data_dir else []:
        if name != fifo:
            os.symlink(os.path.join(data_dir, name), os.path.join(work, name))
    os.mkfifo(os.path.join(work, fifo))
    return work


class Fifos(XvfbTest):
    def test_a_fifo_among_the_game_files_is_refused_and_the_game_starts(self):
        for name in ["lv1.mp3", "glass.wav", "font.bmp", "sprite_b.bmp"]:
            with self.subTest(name=name):
                work = folder_with_a_fifo(name, DATA)
                game = self.start(MOUSE, cwd=work, mark=False, args=["--window"])
                self.assertTrue(wait_until(lambda: "is a FIFO" in game.stderr()), game.stderr())
                self.assertIn(name, game.stderr())
                self.assertEqual(press_escape(self.x, game), 0, game.stderr())

    def test_a_fifo_as_the_camera_pictures_is_refused_and_the_game_starts(self):
        for source in ["flame.avi", "spot%03d.bmp"]:
            with self.subTest(source=source):
                work = folder_with_a_fifo(source.replace("%03d", "000"))
                game = self.start(CAMERA, data_dir=DATA,
                                  args=["--window", "--camera-source", os.path.join(work, source)])
                self.assertTrue(wait_until(lambda: "is a FIFO" in game.stderr()), game.stderr())
                self.assertTrue(game.wait_for_output("Starting up..."), game.stderr())
                self.assertEqual(press_escape(self.x, game), 0, game.stderr())


if __name__ == "__main__":
    unittest.main()
