"""End to end: the Windows programs (cross-built, statically linked) under
Wine on a private Xvfb.  Every golden route's replay, played by the Windows
mouse program's --timedemo, shows the frames the Linux build recorded (the
golden files of tests/game/golden, never renewed here).  Each program starts
in its window, and the screenshots it saves while S is held equal the frames
the Linux program shows when it replays the Windows recording.  Level 1's
music is heard through a PulseAudio null sink.  The programs need no DLL but
Windows' own."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import replays  # noqa: E402
from harness import DEADLINE, Game, HeardTest, XvfbTest, read_bmp, sound_stat, wait_until  # noqa: E402

WIN_BIN = os.environ["GLOW_BIN_DIR"]
DATA = os.environ["GLOW_DATA_DIR"]
LINUX_BIN = os.environ["GLOW_LINUX_BIN_DIR"]
WINE_RUN = os.environ["GLOW_WINE_RUN"]
OBJDUMP = os.environ.get("GLOW_OBJDUMP", "x86_64-w64-mingw32-objdump")
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game", "golden")
PROGRAMS = ("mouse", "camera")
SUMMARY = re.compile(r"^timedemo .*: (\d+) passes, (\d+) ticks, .*frames ([0-9a-f]{16})\s*$", re.M)
# The DLLs every Windows has; anything else would have to ship beside the game.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll", "ole32.dll", "oleaut32.dll",
               "dinput.dll", "ddraw.dll", "winmm.dll", "dsound.dll", "shlwapi.dll", "shell32.dll",
               "advapi32.dll", "msvcrt.dll", "mfplat.dll", "mfreadwrite.dll", "mf.dll", "comctl32.dll",
               "ws2_32.dll", "version.dll", "propsys.dll"}


def windows_exe(name):
    return os.path.join(WIN_BIN, "glowmites-%s.exe" % name)


def windows_path(path):
    """A Unix path as the Windows programs see it under Wine (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine(args, env=None, **kw):
    return subprocess.run(["sh", WINE_RUN, *args], env=env, **kw)


def golden_header(route):
    """(passes, ticks, frames hash) the Linux build recorded for a route."""
    with open(os.path.join(GOLDEN, route + ".hashes")) as f:
        first = f.readline()
    match = re.search(r"(\d+) passes, (\d+) ticks, frames ([0-9a-f]{16})", first)
    return match.groups()


class Programs(unittest.TestCase):
    def test_each_program_needs_only_windows_own_dlls(self):
        for name in PROGRAMS:
            dump = subprocess.run([OBJDUMP, "-p", windows_exe(name)], capture_output=True, text=True,
                                  check=True).stdout
            dlls = {line.split(":", 1)[1].strip().lower() for line in dump.splitlines() if "DLL Name:" in line}
            self.assertTrue(dlls, name)
            self.assertEqual(dlls - SYSTEM_DLLS, set(), "glowmites-%s.exe needs more than Windows' DLLs" % name)


class GoldenRoutes(unittest.TestCase):
    def test_every_golden_route_shows_the_linux_frames(self):
        routes = sorted(n[:-4] for n in os.listdir(GOLDEN) if n.endswith(".glr"))
        self.assertGreater(len(routes), 0)
        env = dict(os.environ)
        env.pop("DISPLAY", None)  # the timedemo needs no display
        table = []
        for route in routes:
            done = wine([windows_exe("mouse"), "--data", windows_path(DATA), "--replay",
                         windows_path(os.path.join(GOLDEN, route + ".glr")), "--timedemo"],
                        env=env, capture_output=True, timeout=DEADLINE * 10)
            err = done.stderr.decode(errors="replace")
            self.assertEqual(done.returncode, 0, route + ": " + err)
            match = SUMMARY.search(err)
            self.assertIsNotNone(match, route + ": " + err)
            table.append((route, golden_header(route), match.groups()))
        print("\nroute       Linux (golden)                   Windows under Wine", file=sys.stderr)
        for route, linux, windows in table:
            print("%-11s %5s passes %s   %5s passes %s" % (route, linux[0], linux[2], windows[0], windows[2]),
                  file=sys.stderr)
        for route, linux, windows in table:
            self.assertEqual(windows, linux, route)


class Window(XvfbTest):
    """Each program recorded under Wine with S held, its shots against the
    frames the Linux program replays from that recording."""

    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="glowmites-windows-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def record_with_shots(self, name):
        record = os.path.join(self.work, name + ".glr")
        game = Game("sh", self.x.env(), data_dir=DATA,
                    args=[WINE_RUN, windows_exe(name), "--data", windows_path(DATA),
                          "--record", windows_path(record), "--screenshots", "sss"])
        self.games.append(game)
        sss = os.path.join(game.cwd, "sss")
        count = lambda: len(os.listdir(sss)) if os.path.isdir(sss) else 0
        # The level has started once its console lines are out.
        self.assertTrue(game.wait_for_output("DONE!", deadline=DEADLINE * 2), game.stdout() + game.stderr())
        self.x.xdotool("mousemove", "320", "240")
        self.x.xdotool("mousemove", "400", "200")
        time.sleep(1.0)
        self.x.xdotool("keydown", "s")
        self.assertTrue(wait_until(lambda: count() >= 3), game.stdout() + game.stderr())
        self.x.xdotool("keyup", "s")
        time.sleep(0.5)
        self.x.xdotool("keydown", "Escape")
        status = game.wait_exit()
        self.x.xdotool("keyup", "Escape")
        self.assertEqual(status, 0, game.stderr())
        return game, record, sss

    def check(self, name):
        game, record, sss = self.record_with_shots(name)
        frames = os.path.join(self.work, "frames")
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        done = subprocess.run([os.path.join(LINUX_BIN, "glowmites-" + name), "--data", DATA, "--replay", record,
                               "--timedemo", "--frames", frames], env=env, capture_output=True,
                              timeout=DEADLINE * 3)
        self.assertEqual(done.returncode, 0, done.stderr)
        _, passes = replays.read_replay(record)
        shot_passes = [i for i, p in enumerate(passes) if p["keys"] & replays.KEY_S]
        shots = sorted(os.listdir(sss))
        self.assertEqual(len(shots), len(shot_passes))
        self.assertGreater(len(shots), 0)
        # A shot is the view, frame rows 20..99.
        for shot_name, index in zip(shots, shot_passes):
            _, _, shot = read_bmp(os.path.join(sss, shot_name))
            _, _, frame = read_bmp(os.path.join(frames, "frame%06d.bmp" % index))
            differ = [(x, y) for y in range(80) for x in range(160) if shot(x, y) != frame(x, y + 20)]
            self.assertEqual(differ, [], "%s of glowmites-%s.exe against Linux's pass %d" % (shot_name, name, index))

    def test_the_mouse_programs_shots_equal_the_linux_replay(self):
        self.check("mouse")

    def test_the_camera_programs_shots_equal_the_linux_replay(self):
        self.check("camera")


class Heard(HeardTest):
    def test_level_one_music_is_heard(self):
        env = dict(self.x.env(), **self.pulse.env())
        game = Game("sh", env, data_dir=DATA, args=[WINE_RUN, windows_exe("mouse"), "--data", windows_path(DATA)])
        self.addCleanup(game.close)
        self.assertTrue(game.wait_for_output("DONE!", deadline=DEADLINE * 2), game.stdout() + game.stderr())
        wav = os.path.join(self.dir, "heard.wav")
        recording = self.pulse.record(wav)
        self.assertIsNotNone(recording)
        time.sleep(6.0)
        recording.stop()
        self.x.xdotool("mousemove", "320", "240")
        self.x.xdotool("keydown", "Escape")
        status = game.wait_exit()
        self.x.xdotool("keyup", "Escape")
        stat = sound_stat(wav, 1.0)
        self.assertGreater(stat.rms, 0.005, stat.report + game.stderr())
        self.assertEqual(status, 0, game.stderr())


if __name__ == "__main__":
    unittest.main()
