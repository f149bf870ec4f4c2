"""End to end: the Windows programs (cross-built, statically linked) under
Wine on a private Xvfb.  Every golden route's replay, played by the Windows
mouse program's --timedemo at every vector width of the lighting the
processor has, shows the frames the Linux build recorded (the golden files
of tests/game/golden, never renewed here).  Each program starts in its
window and, replaying a game the Linux program recorded, shows the frames
the Linux program shows; played live there (xdotool's pointer and keys),
the shots it saves are the frames the Linux program shows when it replays
the Windows recording, and they go where Windows players look for them.
Level 1's music is heard through a PulseAudio null sink.  The programs need
no DLL but Windows' own."""

import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from tests.support import replays
from tests.support.harness import (DEADLINE, Game, HeardTest, XvfbTest, press_escape, read_bmp, sound_stat,
                                   visible_window, wait_until, window_geometry, write_spot_series)
from tests.support.paths import LINUX_BIN, OBJDUMP, WIN_BIN, WINE_RUN, WINEPREFIX
from tests.support.paths import WIN_DATA as DATA

CLOSE_WINDOW = os.path.join(LINUX_BIN, "tests", "support", "close_window")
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
    if os.path.isdir(WINEPREFIX):
        subprocess.run(["wineserver", "-w"], env=dict(os.environ, WINEPREFIX=WINEPREFIX), timeout=DEADLINE)


def prefix_user_folder(*parts):
    """A folder of the Wine prefix's user (made at the prefix's first run),
    as this machine sees it."""
    wine(["cmd", "/c", "exit"], capture_output=True, timeout=DEADLINE * 3)  # the prefix made
    wine_server_gone()
    users = os.path.join(WINEPREFIX, "drive_c", "users")
    user = [u for u in os.listdir(users) if u != "Public"][0]
    return os.path.join(users, user, *parts)


def linux_timedemo(name, record, frames):
    """The Linux program's timedemo of a replay, its frames into frames."""
    env = dict(os.environ)
    env.pop("DISPLAY", None)  # the timedemo needs no display
    return subprocess.run([os.path.join(LINUX_BIN, "glowmites-" + name), "--data", DATA, "--replay", record,
                           "--timedemo", "--frames", frames], env=env, capture_output=True, timeout=DEADLINE * 3)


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


class Help(unittest.TestCase):
    def test_help_names_the_windows_places(self):
        """--help says where the Windows game reads and writes: data\\ beside
        the program, the Pictures folder, %APPDATA%; nothing of the XDG
        folders a Linux desktop has."""
        env = dict(os.environ)
        env.pop("DISPLAY", None)  # --help opens no window
        for name in PROGRAMS:
            done = wine([windows_exe(name), "--help"], env=env, capture_output=True, timeout=DEADLINE * 3)
            self.assertEqual(done.returncode, 0, done.stderr)
            text = done.stdout.decode(errors="replace")
            for place in ("%GLOWMITES_DATA%", "data\\ in the program's folder", "sss\\ in the working folder",
                          "glowmites\\ in the\nPictures folder", "%APPDATA%\\glowmites\\glowmites.conf"):
                self.assertIn(place, text, name)
            for linux in ("XDG", "xdg-user-dir", "~/.config", "$GLOWMITES_DATA", "share/games"):
                self.assertNotIn(linux, text, name)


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


class Paths(unittest.TestCase):
    """Folders named beyond ASCII: the Windows program reads its files from
    one and writes its frames into another, through the wide calls."""

    def test_folders_named_beyond_ascii_hold_the_data_and_the_frames(self):
        work = tempfile.mkdtemp(prefix="glowmites-windows-paths-")
        self.addCleanup(shutil.rmtree, work, True)
        data = os.path.join(work, "Spiele", "glühwürmchen データ")
        shutil.copytree(DATA, data)
        os.mkdir(os.path.join(work, "Bilder"))
        frames = os.path.join(work, "Bilder", "frames é")  # made by the game
        route = "route_6_4"
        # Wine hands the program its command line in the host's character set.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "LC_ALL", "LC_CTYPE")}
        env["LANG"] = "C.UTF-8"
        done = wine([windows_exe("mouse"), "--data", windows_path(data), "--replay",
                     windows_path(os.path.join(GOLDEN, route + ".glr")), "--timedemo", "--frames",
                     windows_path(frames)], env=env, capture_output=True, timeout=DEADLINE * 3)
        err = done.stderr.decode(errors="replace")
        self.assertEqual(done.returncode, 0, err)
        passes, ticks, frames_hash = golden_header(route)
        self.assertEqual(SUMMARY.search(err).groups(), (passes, ticks, frames_hash), err)
        self.assertEqual(sorted(os.listdir(frames)), ["frame%06d.bmp" % i for i in range(int(passes))])


class Window(XvfbTest):
    """Each program recorded by the Linux build under Xvfb, then replayed by
    the Windows program in its window under Wine with --frames: every frame
    it shows equals the frame the Linux program shows for that pass.  (Live
    the other way round: class Live.)"""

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
        done = linux_timedemo(name, record, on_linux)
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


class Live(XvfbTest):
    """Each Windows program played live in its window under Wine: xdotool's
    pointer and keys reach it as they reach the Linux program (with no
    window manager, keys go to the window under the pointer).  Started in a
    folder that holds the game's files, and recording, it saves the shots
    taken while S is held in sss\\ there; the Linux program replays the
    recording to the frames the Windows one shows, and each shot is the
    view of the Linux frame of its pass.  Started elsewhere, its shots go
    to the player's Pictures\\glowmites, numbered on after those there."""

    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="glowmites-windows-live-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def start_live(self, name, args, cwd_files=True):
        """The Windows program in its window, started in a fresh folder that
        holds the game's files (or, cwd_files false, an empty one, the
        files named by --data); the game and the middle of its window."""
        if cwd_files:
            game = self.start("sh", data_dir=DATA, args=[WINE_RUN, windows_exe(name), "--window", *args])
        else:
            game = self.start("sh", mark=False,
                              args=[WINE_RUN, windows_exe(name), "--window", "--data", windows_path(DATA), *args])
        self.addCleanup(wine_server_gone)
        self.assertTrue(game.wait_for_output("DONE!", deadline=DEADLINE * 2), game.stdout() + game.stderr())
        window = visible_window(self.x, deadline=DEADLINE * 2)
        self.assertIsNotNone(window, game.stdout() + game.stderr())
        left, top, width, height = window_geometry(self.x, window)
        return game, (left + width // 2, top + height // 2), (left, top, width, height)

    def hold_s(self, game, folder, shots):
        """Holds S until at least `shots` more screenshots are in folder."""
        count = lambda: len(os.listdir(folder)) if os.path.isdir(folder) else 0  # noqa: E731
        before = count()
        self.x.xdotool("keydown", "s")
        try:
            self.assertTrue(wait_until(lambda: count() >= before + shots, game=game), game.stderr())
        finally:
            self.x.xdotool("keyup", "s")

    def check_live(self, name, args, steer):
        record = os.path.join(self.work, name + ".glr")
        game, middle, box = self.start_live(name, ["--record", windows_path(record), *args])
        sss = os.path.join(game.cwd, "sss")
        steer(game, middle, box, sss)
        self.assertEqual(press_escape(self.x, game, at=middle), 0, game.stderr())
        wine_server_gone()
        self.assertNotIn("screenshots go to", game.stderr())  # sss\ is the game folder's own
        self.assertNotIn("ends early", game.stderr())
        _, passes = replays.read_replay(record)
        frames = os.path.join(self.work, "linux")
        done = linux_timedemo(name, record, frames)
        err = done.stderr.decode(errors="replace")
        self.assertEqual(done.returncode, 0, err)
        self.assertEqual(replays.shots_against_frames(sss, frames, passes), [])
        return record, SUMMARY.search(err).groups()

    def test_the_mouse_program_played_live_shoots_the_linux_frames_of_its_recording(self):
        def steer(game, middle, box, sss):
            left, top, width, height = box
            for fx, fy in ((0.5, 0.5), (0.8, 0.3), (0.3, 0.6)):
                self.x.xdotool("mousemove", str(left + int(width * fx)), str(top + int(height * fy)))
                time.sleep(0.4)
            self.hold_s(game, sss, 3)
            self.x.xdotool("mousedown", "1")  # a brighter light, which costs stamina
            time.sleep(0.5)
            self.x.xdotool("mouseup", "1")
            self.x.xdotool("mousemove", str(left + width // 4), str(top + height // 3))
            time.sleep(0.4)
            self.hold_s(game, sss, 2)

        record, linux = self.check_live("mouse", [], steer)
        # The pointer reached the game: its places and the left button.
        pointer = replays.read_pointer_path(record)
        self.assertGreaterEqual(len({(x, y) for x, y, _ in pointer}), 3, pointer[:: max(1, len(pointer) // 20)])
        self.assertTrue(any(buttons & 1 for _, _, buttons in pointer), "the left button never reached the game")
        # The Windows timedemo of the Windows recording gives Linux's frames.
        done = wine([windows_exe("mouse"), "--data", windows_path(DATA), "--replay", windows_path(record),
                     "--timedemo"], env={k: v for k, v in os.environ.items() if k != "DISPLAY"},
                    capture_output=True, timeout=DEADLINE * 3)
        err = done.stderr.decode(errors="replace")
        self.assertEqual(done.returncode, 0, err)
        self.assertEqual(SUMMARY.search(err).groups(), linux)

    def test_the_camera_program_played_live_shoots_the_linux_frames_of_its_recording(self):
        pictures = os.path.join(self.work, "pictures")
        os.mkdir(pictures)
        write_spot_series(pictures, (40, 80, 120), 50)

        def steer(game, middle, box, sss):
            self.assertTrue(wait_until(lambda: "has no more pictures" in game.stderr(), game=game), game.stderr())
            self.x.xdotool("mousemove", *map(str, middle))
            self.hold_s(game, sss, 3)

        self.check_live("camera", ["--camera-source", windows_path(os.path.join(pictures, "spot%03d.bmp"))], steer)

    def test_started_elsewhere_its_shots_go_to_pictures_numbered_on(self):
        folder = prefix_user_folder("Pictures", "glowmites")
        if os.path.exists(folder):
            self.skipTest("%s is there already: it may be a player's, and is left alone" % folder)
        os.makedirs(folder)
        self.addCleanup(shutil.rmtree, folder, True)
        planted = os.path.join(folder, "shot0041.bmp")
        with open(planted, "wb") as f:
            f.write(b"BM a shot taken before")
        game, middle, _ = self.start_live("mouse", [], cwd_files=False)
        self.x.xdotool("mousemove", *map(str, middle))
        self.hold_s(game, folder, 2)
        self.assertEqual(press_escape(self.x, game, at=middle), 0, game.stderr())
        wine_server_gone()
        said = re.findall(r"^screenshots go to (.*)$", game.stderr(), re.M)
        self.assertEqual(len(said), 1, game.stderr())
        self.assertRegex(said[0], r"^C:\\users\\[^\\/]+\\Pictures\\glowmites$")
        names = sorted(os.listdir(folder))
        self.assertEqual(names[:3], ["shot0041.bmp", "shot0042.bmp", "shot0043.bmp"])
        with open(planted, "rb") as f:
            self.assertEqual(f.read(), b"BM a shot taken before")
        self.assertEqual(read_bmp(os.path.join(folder, "shot0042.bmp"))[:2], (160, 80))
        self.assertFalse(os.path.exists(os.path.join(game.cwd, "sss")))


class Settings(XvfbTest):
    """The settings file where Windows keeps a player's settings,
    %APPDATA%\\glowmites\\glowmites.conf: read at start-up (its scale makes
    the window), a line it does not know named with its file and number."""

    def test_the_settings_file_in_appdata_is_read(self):
        folder = prefix_user_folder("AppData", "Roaming", "glowmites")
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
        self.assertEqual(window_geometry(self.x, window)[2:], (320, 240), game.stderr())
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
