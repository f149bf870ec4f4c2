"""End to end: the Windows programs (cross-built, statically linked) under
Wine on a private Xvfb.  Every golden route's replay, played by the Windows
mouse program's --timedemo at every vector width of the lighting the
processor has, shows the frames the Linux build recorded (the golden files
of tests/game/golden, never renewed here).  Each program
starts in its window and, replaying a game the Linux program recorded,
shows the frames the Linux program shows.  Level 1's music is heard through
a PulseAudio null sink.  The programs need no DLL but
Windows' own."""

import filecmp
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
from harness import (DEADLINE, Game, HeardTest, XvfbTest, press_escape, read_bmp, sound_stat,  # noqa: E402
                     visible_window)

WIN_BIN = os.environ["GLOW_BIN_DIR"]
DATA = os.environ["GLOW_DATA_DIR"]
LINUX_BIN = os.environ["GLOW_LINUX_BIN_DIR"]
WINE_RUN = os.environ["GLOW_WINE_RUN"]
CLOSE_WINDOW = os.path.join(LINUX_BIN, "tests", "support", "close_window")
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


def wine_server_gone():
    """Waits until the Wine server of the test's prefix has ended, so that
    the next program starts one of its own on its own display."""
    prefix = os.environ.get("GLOW_WINEPREFIX")
    if prefix and os.path.isdir(prefix):
        subprocess.run(["wineserver", "-w"], env=dict(os.environ, WINEPREFIX=prefix), timeout=DEADLINE)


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


# The lighting's vector widths, as GLOWMITES_LIGHTING names them.
WIDTHS = ("sse2", "avx", "avx2", "avx512")


class GoldenRoutes(unittest.TestCase):
    def test_every_golden_route_shows_the_linux_frames_at_every_width_the_processor_has(self):
        routes = sorted(n[:-4] for n in os.listdir(GOLDEN) if n.endswith(".glr"))
        self.assertGreater(len(routes), 0)
        env = dict(os.environ)
        env.pop("DISPLAY", None)  # the timedemo needs no display
        table = []
        widths_played = []
        for width in WIDTHS:
            env["GLOWMITES_LIGHTING"] = width
            for route in routes:
                done = wine([windows_exe("mouse"), "--data", windows_path(DATA), "--replay",
                             windows_path(os.path.join(GOLDEN, route + ".glr")), "--timedemo"],
                            env=env, capture_output=True, timeout=DEADLINE * 10)
                err = done.stderr.decode(errors="replace")
                if "is not a width this processor has" in err:
                    break  # nor for any other route
                self.assertIn("the lighting is drawn %s wide" % width, err)
                self.assertEqual(done.returncode, 0, route + ": " + err)
                match = SUMMARY.search(err)
                self.assertIsNotNone(match, route + ": " + err)
                table.append((width, route, golden_header(route), match.groups()))
            else:
                widths_played.append(width)
        self.assertIn("sse2", widths_played)  # every x86-64 processor has it
        print("\nwidth  route       Linux (golden)                   Windows under Wine", file=sys.stderr)
        for width, route, linux, windows in table:
            print("%-6s %-11s %5s passes %s   %5s passes %s" % (width, route, linux[0], linux[2], windows[0],
                                                                 windows[2]), file=sys.stderr)
        for width, route, linux, windows in table:
            self.assertEqual(windows, linux, "%s at %s" % (route, width))


class Window(XvfbTest):
    """Each program recorded by the Linux build under Xvfb, then replayed by
    the Windows program in its window under Wine with --frames: every frame
    it shows equals the frame the Linux program shows for that pass.  (Keys
    sent by xdotool do not reach a Wine program's DirectInput without a
    window manager, so the Windows program is not driven live.)"""

    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="glowmites-windows-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def record_on_linux(self, name):
        record = os.path.join(self.work, name + ".glr")
        game = self.start(os.path.join(LINUX_BIN, "glowmites-" + name), data_dir=DATA,
                          args=["--data", DATA, "--record", record])
        self.assertTrue(game.wait_for_output("DONE!"), game.stdout() + game.stderr())
        for x, y in ((0, 0), (639, 479), (400, 200), (250, 300), (500, 120)):
            self.x.xdotool("mousemove", str(x), str(y))
            time.sleep(0.4)
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())
        return record, game.stdout()

    def check(self, name):
        record, linux_console = self.record_on_linux(name)
        _, passes = replays.read_replay(record)
        self.assertGreater(len(passes), 10)
        on_windows = os.path.join(self.work, "windows")
        game = self.start("sh", data_dir=DATA,
                          args=[WINE_RUN, windows_exe(name), "--data", windows_path(DATA), "--replay",
                                windows_path(record), "--frames", windows_path(on_windows)])
        window = visible_window(self.x, deadline=DEADLINE * 2)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        self.assertEqual(game.wait_exit(DEADLINE * 3), 0, game.stderr())
        wine_server_gone()
        self.assertIn("DONE!", game.stdout())
        # The same console, line for line, as the Linux game's that recorded it.
        self.assertEqual(game.stdout(), linux_console)
        on_linux = os.path.join(self.work, "linux")
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        done = subprocess.run([os.path.join(LINUX_BIN, "glowmites-" + name), "--data", DATA, "--replay", record,
                               "--timedemo", "--frames", on_linux], env=env, capture_output=True,
                              timeout=DEADLINE * 3)
        self.assertEqual(done.returncode, 0, done.stderr)
        frames = sorted(os.listdir(on_linux))
        self.assertEqual(len(frames), len(passes))
        self.assertEqual(sorted(os.listdir(on_windows)), frames)
        for frame in frames:
            if filecmp.cmp(os.path.join(on_linux, frame), os.path.join(on_windows, frame), shallow=False):
                continue
            w, h, linux = read_bmp(os.path.join(on_linux, frame))
            _, _, windows = read_bmp(os.path.join(on_windows, frame))
            differ = [(x, y) for y in range(h) for x in range(w) if linux(x, y) != windows(x, y)]
            self.assertEqual(differ, [], "%s of glowmites-%s.exe in its window against Linux's" % (frame, name))

    def test_the_mouse_program_shows_the_linux_frames_in_its_window(self):
        self.check("mouse")

    def test_the_camera_program_shows_the_linux_frames_in_its_window(self):
        self.check("camera")


class Settings(XvfbTest):
    """The settings file where Windows keeps a player's settings,
    %APPDATA%\\glowmites\\glowmites.conf: read at start-up (its scale makes
    the window), a line it does not know named with its file and number."""

    def test_the_settings_file_in_appdata_is_read(self):
        prefix = os.environ["GLOW_WINEPREFIX"]
        wine(["cmd", "/c", "exit"], capture_output=True, timeout=DEADLINE * 3)  # the prefix made
        wine_server_gone()
        users = os.path.join(prefix, "drive_c", "users")
        user = [u for u in os.listdir(users) if u != "Public"][0]
        folder = os.path.join(users, user, "AppData", "Roaming", "glowmites")
        os.makedirs(folder, exist_ok=True)
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, "glowmites.conf"), "w") as f:
            f.write("# mine\nscale = 2\nloudness = 3\n")
        game = self.start("sh", data_dir=DATA,
                          args=[WINE_RUN, windows_exe("mouse"), "--window", "--data", windows_path(DATA)])
        # Started (the close button answers from then on), in its window.
        self.assertTrue(game.wait_for_output("DONE!", deadline=DEADLINE * 2), game.stdout() + game.stderr())
        window = visible_window(self.x, deadline=DEADLINE * 2)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        info = subprocess.run(["xwininfo", "-id", window], env=self.x.env(), capture_output=True,
                              text=True).stdout
        size = tuple(int(line.split(":")[1]) for line in info.splitlines()
                     if line.strip().startswith(("Width:", "Height:")))
        self.assertEqual(size, (320, 240), game.stderr())
        self.assertRegex(game.stderr(), r"AppData\\Roaming\\glowmites\\glowmites\.conf:3: ")
        subprocess.run([CLOSE_WINDOW, window], env=self.x.env(), check=True)
        self.assertEqual(game.wait_exit(), 0, game.stderr())
        wine_server_gone()


class Heard(HeardTest):
    def test_level_one_music_is_heard_and_the_close_button_ends_the_game(self):
        env = dict(self.x.env(), **self.pulse.env())
        game = Game("sh", env, data_dir=DATA, args=[WINE_RUN, windows_exe("mouse"), "--data", windows_path(DATA)])
        self.addCleanup(game.close)
        self.assertTrue(game.wait_for_output("DONE!", deadline=DEADLINE * 2), game.stdout() + game.stderr())
        self.assertIn("  sound... OK!", game.stdout())
        wav = os.path.join(self.dir, "heard.wav")
        recording = self.pulse.record(wav)
        self.assertIsNotNone(recording)
        time.sleep(6.0)
        recording.stop()
        stat = sound_stat(wav, 1.0)
        self.assertGreater(stat.rms, 0.005, stat.report + game.stderr())
        # Wine hands the window manager's close request to the game's window.
        window = visible_window(self.x)
        self.assertIsNotNone(window)
        subprocess.run([CLOSE_WINDOW, window], env=self.x.env(), check=True)
        self.assertEqual(game.wait_exit(), 0, game.stderr())
        wine_server_gone()


if __name__ == "__main__":
    unittest.main()
