"""End to end: a game that loses its X server, and a game signalled in its
first milliseconds.

The X server killed (SIGTERM or SIGKILL to the Xvfb) at random moments of
start-up and play, while the game records, in both programs (the camera one
watching a numbered picture series), with a sound server and without one:
every run ends with status 1 within seconds, never a hang, an abort or a
crash; it says one line naming the display on standard error (or, killed
before the game reached it, that the graphics cannot start); its
recording, when it got as far as the first frame, is whole (read as
finished, and played through by --timedemo); no temporary recording is
left.  Many runs go side by side, each on an X server of its own, on a
display number no other server gets after it (a game killed before it
reached its server must find none, not the next test's).

SIGINT or SIGTERM a few milliseconds after the start ends the game with
128 + the signal (or, before the program's own code runs, by the signal
itself, as the shell shows 128 + the signal too), never an abort; no
temporary recording is left.  A temporary recording left by SIGKILL is
removed by the next recording into its folder.

GLOW_SUDDEN_RUNS sets how many runs each test makes (24 by default; more to
measure), GLOW_SUDDEN_SEED the random moments."""

import concurrent.futures
import os
import random
import re
import signal
import subprocess
import tempfile
import time
import unittest

from tests.support import replays
from tests.support.harness import (DEADLINE, Game, PulseAudio, PulseUnavailable, Xvfb, XvfbNumbers,
                                   wait_until, write_spot_series)
from tests.support.paths import BIN, DATA

MOUSE = os.path.join(BIN, "glowmites-mouse")
CAMERA = os.path.join(BIN, "glowmites-camera")
RUNS = int(os.environ.get("GLOW_SUDDEN_RUNS", "24"))
SEED = os.environ.get("GLOW_SUDDEN_SEED", "glowmites")
# Runs side by side: each waits more than it computes.
SIDE_BY_SIDE = 6
# A game whose display is gone ends within this many seconds.
ENDS_WITHIN = 5.0
# The servers this file kills, each program's on numbers of its own (the
# two tests may run at once).
DISPLAYS = {MOUSE: XvfbNumbers(20000), CAMERA: XvfbNumbers(21000)}
SUMMARY = re.compile(r"^timedemo .*: (\d+) passes, (\d+) ticks")


def temporaries(folder, name):
    """The temporary recordings of name left in folder."""
    return [n for n in os.listdir(folder) if n.startswith("." + name + ".")]


def timedemo(program, replay_file):
    """(status, stderr) of the replay played headless."""
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    done = subprocess.run([program, "--replay", replay_file, "--timedemo"], env=env,
                          capture_output=True, timeout=DEADLINE)
    return done.returncode, done.stderr.decode(errors="replace")


def ending(status):
    """A run's end in words: "status N", "killed by SIGABRT", "hung"."""
    if status is None:
        return "hung"
    if status < 0:
        return "killed by " + signal.Signals(-status).name
    return "status %d" % status


def names_display(line, display):
    """Whether line names the display ":N" (and not ":N0")."""
    return re.search(r"(?<![\w.])" + re.escape(display) + r"(?![\d])", line) is not None


def game_environment(x, sound, pictures):
    """The environment of a run on x: a sound server's (sound, a PulseAudio,
    or None for none: the game finds no sound device) and the camera's
    pictures."""
    env = x.env()
    env.pop("GLOWMITES_CAMERA_SOURCE", None)
    env["OPENCV_LOG_LEVEL"] = "ERROR"
    if sound is not None:
        env.update(sound.env())
    else:
        # No server to reach: ALSA's default device leads nowhere.
        env["PULSE_SERVER"] = "unix:/nonexistent/glowmites-no-sound"
    if pictures:
        env["GLOWMITES_CAMERA_SOURCE"] = os.path.join(pictures, "spot%03d.bmp")
    return env


def display_lost_run(program, sound, pictures, delay, kill_with):
    """One game recording on an X server of its own, the server killed delay
    seconds after the start: what went wrong, as a list of words (empty when
    all is well), and the run's end."""
    faults = []
    x = DISPLAYS[program].server()
    game = None
    try:
        game = Game(program, game_environment(x, sound, pictures), data_dir=DATA,
                    args=["--window", "--record", "r.glr"])
        time.sleep(delay)
        x.proc.send_signal(kill_with)
        killed = time.monotonic()
        status = game.wait_exit(ENDS_WITHIN)
        if status is None:
            faults.append("no end within %.0f s" % ENDS_WITHIN)
            game.kill()
        elif status != 1:
            faults.append(ending(status))
        took = time.monotonic() - killed
        err = game.stderr()
        about = [line for line in err.splitlines() if names_display(line, x.display)]
        # Killed before the game reached it, the display was never there.
        never_there = not about and "cannot start the graphics system" in err
        if status is not None and len(about) != 1 and not never_there:
            faults.append("%d lines name the display %s" % (len(about), x.display))
        record = os.path.join(game.cwd, "r.glr")
        if os.path.exists(record):
            header, _ = replays.read_replay(record)
            if header["cut_short"]:
                faults.append("the replay is cut short")
            else:
                code, played = timedemo(program, record)
                if code != 0 or "ends early" in played:
                    faults.append("the replay does not play through: " + played[-300:])
        if temporaries(game.cwd, "r.glr"):
            faults.append("temporary recordings are left: %s" % temporaries(game.cwd, "r.glr"))
        if [n for n in os.listdir(game.cwd) if n.startswith("core")]:
            faults.append("a core file")
        if faults:
            faults.append("after %.2f s, took %.2f s; stderr:\n%s" % (delay, took, err[-1500:]))
        return faults, ending(status)
    finally:
        if game is not None:
            game.close()
        x.close()


class DisplayLost(unittest.TestCase):
    """Each test plays one program RUNS times, half with a sound server."""

    def play_and_lose_the_display(self, program, pictures=None, latest=2.5):
        try:
            sound = PulseAudio()
            self.addCleanup(sound.close)
        except PulseUnavailable as why:
            print("no sound server (%s): every run plays without sound" % why)
            sound = None
        chosen = random.Random(SEED + program)
        # (sound, delay, signal): the kills spread from the start to well
        # into play, by SIGTERM and SIGKILL in turn.
        runs = [(sound if i % 2 else None, chosen.uniform(0.0, latest),
                 (signal.SIGTERM, signal.SIGKILL)[(i // 2) % 2]) for i in range(RUNS)]
        ends, failures = {}, []
        with concurrent.futures.ThreadPoolExecutor(SIDE_BY_SIDE) as pool:
            results = pool.map(lambda run: display_lost_run(program, run[0], pictures, run[1], run[2]), runs)
            for (with_sound, delay, kill_with), (faults, end) in zip(runs, results):
                kind = "%s sound" % ("with" if with_sound else "without")
                ends.setdefault(kind, {}).setdefault(end, 0)
                ends[kind][end] += 1
                if faults:
                    failures.append("%s, %s after %.2f s: %s" % (kind, kill_with.name, delay, "; ".join(faults)))
        print("%s, %d runs, display killed: %s; %d runs with faults" %
              (os.path.basename(program), RUNS, ends, len(failures)))
        self.assertFalse(failures, "\n\n".join(failures))

    def test_the_mouse_program_ends_with_its_recording_whole(self):
        self.play_and_lose_the_display(MOUSE)

    def test_the_camera_program_ends_with_its_recording_whole(self):
        pictures = tempfile.mkdtemp(prefix="glowmites-sudden-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", pictures]))
        write_spot_series(pictures, [20 + 10 * i for i in range(10)], 60)
        self.play_and_lose_the_display(CAMERA, pictures, latest=3.0)


def early_signal_run(program, env, sig, delay):
    """A game recording, signalled delay seconds after its start: what went
    wrong (a list of words) and its end."""
    faults = []
    game = Game(program, env, data_dir=DATA, args=["--window", "--record", "r.glr"])
    try:
        time.sleep(delay)
        game.proc.send_signal(sig)
        status = game.wait_exit(DEADLINE)
        if status is None:
            faults.append("never ended")
            game.kill()
        elif status not in (128 + sig, -sig):
            faults.append(ending(status))
        if temporaries(game.cwd, "r.glr"):
            faults.append("temporary recordings are left: %s" % temporaries(game.cwd, "r.glr"))
        if faults:
            faults.append("after %.1f ms; stderr:\n%s" % (delay * 1000, game.stderr()[-1500:]))
        return faults, ending(status)
    finally:
        game.close()


class EarlySignals(unittest.TestCase):
    def setUp(self):
        self.x = Xvfb()
        self.addCleanup(self.x.close)
        # A test started in the background inherits SIGINT ignored, and so
        # would the games (before their own handlers): they get it handled,
        # which a program started takes as its default.
        before = signal.signal(signal.SIGINT, signal.default_int_handler)
        self.addCleanup(signal.signal, signal.SIGINT, before)

    def test_int_and_term_in_the_first_milliseconds_end_the_game_with_their_status(self):
        chosen = random.Random(SEED + "early")
        runs = []
        for i in range(RUNS * 2):
            program = (MOUSE, CAMERA)[i % 2]
            # The camera program takes longer to load its libraries.
            latest = 0.040 if program == MOUSE else 0.700
            runs.append((program, (signal.SIGINT, signal.SIGTERM)[(i // 2) % 2], chosen.uniform(0.0, latest)))
        env = game_environment(self.x, None, None)
        ends, failures = {}, []
        with concurrent.futures.ThreadPoolExecutor(SIDE_BY_SIDE) as pool:
            results = pool.map(lambda run: early_signal_run(run[0], env, run[1], run[2]), runs)
            for (program, sig, delay), (faults, end) in zip(runs, results):
                kind = "%s %s" % (os.path.basename(program), sig.name)
                ends.setdefault(kind, {}).setdefault(end, 0)
                ends[kind][end] += 1
                if faults:
                    failures.append("%s after %.1f ms: %s" % (kind, delay * 1000, "; ".join(faults)))
        print("%d early signal runs: %s; %d runs with faults" % (len(runs), ends, len(failures)))
        self.assertFalse(failures, "\n\n".join(failures))

    def test_a_recording_killed_in_its_start_up_is_removed_by_the_next_one(self):
        folder = tempfile.mkdtemp(prefix="glowmites-sudden-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        env = game_environment(self.x, None, None)
        # A file of that pattern that is no recording of ours.
        theirs = os.path.join(folder, ".k.glr.1.abcdef")
        with open(theirs, "w") as f:
            f.write("not a replay")
        for attempt in range(12):
            game = Game(MOUSE, env, data_dir=DATA, cwd=folder, args=["--window", "--record", "k.glr"])
            self.addCleanup(game.close)
            # Killed while its temporary recording is there, before the first
            # frame replaces k.glr with it (a fraction of a second).
            before = set(temporaries(folder, "k.glr"))
            end = time.monotonic() + DEADLINE
            while not set(temporaries(folder, "k.glr")) - before and time.monotonic() < end:
                if game.proc.poll() is not None or os.path.exists(os.path.join(folder, "k.glr")):
                    break
                time.sleep(0.001)
            game.proc.send_signal(signal.SIGKILL)
            game.wait_exit()
            if len(temporaries(folder, "k.glr")) > 1:
                break
            if os.path.exists(os.path.join(folder, "k.glr")):
                os.remove(os.path.join(folder, "k.glr"))  # too late: once more
        left = len(temporaries(folder, "k.glr")) - 1
        self.assertGreater(left, 0, "no kill left a temporary recording to remove")

        # The next recording into the folder, of another name, removes them.
        game = Game(MOUSE, env, data_dir=DATA, cwd=folder, args=["--window", "--record", "next.glr"])
        self.addCleanup(game.close)
        self.assertTrue(game.wait_for_output("Starting up..."), game.stderr())
        game.proc.send_signal(signal.SIGTERM)
        self.assertEqual(game.wait_exit(), 128 + signal.SIGTERM, game.stderr())
        self.assertEqual(temporaries(folder, "k.glr") + temporaries(folder, "next.glr"), [".k.glr.1.abcdef"])


if __name__ == "__main__":
    unittest.main()
