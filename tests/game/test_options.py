"""End to end: the programs' command line.  Every option and bad value
against the real programs' exit status and output (no display needed: the
command line is read before anything starts), a window at another scale
under Xvfb with the pointer landing on the right game coordinate, and no game
files anywhere."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from tests.support.harness import DEADLINE, XvfbTest, press_escape, read_bmp, visible_window
from tests.support.paths import BIN, DATA, VERSION

PROGRAMS = {"glowmites-mouse": os.path.join(BIN, "glowmites-mouse"),
            "glowmites-camera": os.path.join(BIN, "glowmites-camera")}


def run(program, *args, env=None, cwd=None):
    env = dict(os.environ if env is None else env)
    env.pop("DISPLAY", None)  # nothing here may reach a screen
    return subprocess.run([program, *args], env=env, cwd=cwd, capture_output=True,
                          timeout=DEADLINE)


class CommandLine(unittest.TestCase):
    def test_help_and_version_print_on_standard_output_and_exit_0(self):
        for name, program in PROGRAMS.items():
            with self.subTest(name):
                for flag in ("--help", "-h"):
                    done = run(program, flag)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    out = done.stdout.decode()
                    self.assertTrue(out.startswith("Usage: %s [OPTION]..." % name), out)
                    for option in ("--window", "--fullscreen", "--fullscreen-640", "--scale N", "--data DIR",
                                   "--help", "--version"):
                        self.assertIn(option, out)
                    self.assertEqual(done.stderr, b"")
                done = run(program, "--version")
                self.assertEqual((done.returncode, done.stdout, done.stderr),
                                 (0, ("%s %s\n" % (name, VERSION)).encode(), b""))
        camera_help = run(PROGRAMS["glowmites-camera"], "--help").stdout.decode()
        self.assertIn("--camera N", camera_help)
        self.assertIn("--camera-source PATH", camera_help)
        self.assertNotIn("--camera", run(PROGRAMS["glowmites-mouse"], "--help").stdout.decode())

    def test_the_manual_and_help_name_the_same_options(self):
        manual = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dist",
                              "glowmites.6.in")
        with open(manual) as f:
            lines = f.read().splitlines()
        documented = set()
        for before, line in zip(lines, lines[1:]):
            if before == ".TP" and line.startswith((".B ", ".BI ")):
                word = line.split()[1].replace("\\-", "-").strip('"')
                if word.startswith("--"):
                    documented.add(word)
        offered = set()
        for program in PROGRAMS.values():
            for word in run(program, "--help").stdout.decode().split():
                if word.startswith("--"):
                    offered.add(word.rstrip(",.:"))
        self.assertEqual(documented, offered)

    def test_a_bad_option_is_one_line_naming_it_and_exit_2_before_anything_starts(self):
        cases = [
            (["--bogus"], "--bogus"),
            (["-x"], "-x"),
            (["play"], "play"),
            (["--scale"], "--scale"),
            (["--scale", "0"], "--scale"),
            (["--scale", "9"], "--scale"),
            (["--scale", "2.5"], "--scale"),
            (["--scale", "four"], "--scale"),
            (["--scale="], "--scale"),
            (["--scale", "99999999999999999999"], "--scale"),
            (["--data"], "--data"),
            (["--data", ""], "--data"),
            (["--camera", "-1"], "--camera"),
            (["--camera", "one"], "--camera"),
            (["--camera-source"], "--camera-source"),
            (["--window=yes"], "--window"),
            (["--fullscreen-640=yes"], "--fullscreen-640"),
            (["--help=me"], "--help"),
            (["--window", "--scale", "3", "--nope"], "--nope"),
        ]
        for name, program in PROGRAMS.items():
            for args, named in cases:
                with self.subTest(program=name, args=args):
                    done = run(program, *args)
                    self.assertEqual(done.returncode, 2, done.stderr)
                    self.assertEqual(done.stdout, b"")
                    err = done.stderr.decode()
                    self.assertEqual(err.count("\n"), 1, err)
                    self.assertIn(named, err)
                    self.assertIn("--help", err)

    def test_a_value_that_is_itself_an_option_is_refused_with_the_way_to_a_file_of_that_name(self):
        # Every option taking a text, given an option for it apart (its own
        # value forgotten), with or without a value of its own.
        cases = [
            (["--record", "--no-sound"], '--record needs a file, and "--no-sound" is an option: '
                                         "write ./--no-sound for a file of that name"),
            (["--replay", "--window"], "write ./--window for a file"),
            (["--record", "--volume=50"], "write ./--volume=50 for a file"),
            (["--frames", "--timedemo", "--replay", "game.glr"], "write ./--timedemo for a folder"),
            (["--data", "--fullscreen-640"], "write ./--fullscreen-640 for a folder"),
            (["--screenshots", "-h"], "write ./-h for a folder"),
            (["--camera-source", "--camera", "1"], "write ./--camera for a file"),
        ]
        for name, program in PROGRAMS.items():
            for args, hint in cases:
                with self.subTest(program=name, args=args), tempfile.TemporaryDirectory() as work:
                    done = run(program, *args, cwd=work)
                    self.assertEqual(done.returncode, 2, done.stderr)
                    self.assertEqual(done.stdout, b"")
                    err = done.stderr.decode()
                    self.assertEqual(err.count("\n"), 1, err)
                    self.assertIn(args[0] + " needs ", err)
                    self.assertIn(hint, err)
                    self.assertEqual(os.listdir(work), [])

    def test_good_options_are_taken_and_the_game_goes_on_to_start(self):
        # Without a display the game gets as far as the graphics system, so
        # every accepted option line ends there with status 1.
        cases = [["--window"], ["--fullscreen"], ["--fullscreen-640"], ["--scale", "1"], ["--scale=8"],
                 ["--window", "--scale", "2"], ["--data", DATA], ["--data=" + DATA],
                 ["--camera", "3"], ["--camera-source", "spot%03d.bmp"],
                 ["--screenshots", "./--no-sound"], ["--camera-source=--window"]]
        for name, program in PROGRAMS.items():
            for args in cases:
                with self.subTest(program=name, args=args):
                    done = run(program, *args)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertIn(b"cannot start the graphics system: no display?", done.stderr)
                    self.assertTrue(done.stdout.startswith(b"*****"), done.stdout)
        done = run(PROGRAMS["glowmites-mouse"], "--camera", "1")
        self.assertIn(b"--camera and --camera-source are ignored", done.stderr)

    def test_no_game_files_anywhere_is_one_line_listing_the_folders_and_exit_1(self):
        installed = "/usr/local/share/games/glowmites"
        with tempfile.TemporaryDirectory() as folder:
            # A copy of the program away from the build's data folder, started
            # in an empty folder, with a --data and $GLOWMITES_DATA that hold
            # nothing.
            program = os.path.join(folder, "bin", "glowmites-mouse")
            os.makedirs(os.path.dirname(program))
            shutil.copy(PROGRAMS["glowmites-mouse"], program)
            work = os.path.join(folder, "work")
            os.makedirs(work)
            env = dict(os.environ, GLOWMITES_DATA=os.path.join(folder, "nowhere"))
            done = run(program, "--data", os.path.join(folder, "elsewhere"), env=env, cwd=work)
            err = done.stderr.decode()
            if "the installed folder" in err and "cannot find" not in err:
                self.skipTest("the game is installed on this machine")
            self.assertEqual(done.returncode, 1, err)
            self.assertEqual(done.stdout, b"")
            self.assertEqual(err.count("\n"), 1, err)
            self.assertIn("cannot find the game's files (level1_c.bmp)", err)
            for place in (os.path.join(folder, "elsewhere") + " (--data)",
                          os.path.join(folder, "nowhere") + " ($GLOWMITES_DATA)",
                          work + " (the working folder)",
                          os.path.join(folder, "bin", "data") + " (beside the program)"):
                self.assertIn(place, err)


class Window(XvfbTest):
    def window_id(self):
        wid = visible_window(self.x)
        if wid is None:
            self.fail("no window appeared")
        return wid

    def test_a_window_at_scale_2_is_320x240_and_the_pointer_lands_on_its_game_coordinate(self):
        # A dark level (no level files), so the white pointer dot stands out.
        game = self.start(PROGRAMS["glowmites-mouse"], data_dir=DATA, files={"font.bmp", "glass.wav"},
                          args=["--window", "--scale", "2"])
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
        wid = self.window_id()
        info = subprocess.run(["xwininfo", "-id", wid], env=self.x.env(), capture_output=True,
                              text=True).stdout
        self.assertIn("Width: 320", info)
        self.assertIn("Height: 240", info)

        # Line Allegro's mouse up with the X pointer (the level start moved
        # it), then put the pointer over window pixel (281, 31): the game reads
        # (562, 62) on its 640x480 screen, so its dot is frame pixel
        # (140, 35), shown at window pixels 280..281, 70..71.
        self.x.xdotool("mousemove", "--window", wid, "0", "0")
        self.x.xdotool("mousemove", "--window", wid, "319", "239")
        self.x.xdotool("mousemove", "--window", wid, "281", "31")
        time.sleep(0.5)
        shot = os.path.join(game.dir, "window.bmp")
        subprocess.run(["import", "-window", wid, "BMP3:" + shot], env=self.x.env(), check=True)
        w, h, get = read_bmp(shot)
        self.assertEqual((w, h), (320, 240))
        white = [(x, y) for x in range(w) for y in range(h) if get(x, y) == (255, 255, 255)]
        for spot in ((280, 70), (281, 70), (280, 71), (281, 71)):
            self.assertIn(spot, white)
        self.assertEqual(press_escape(self.x, game, at=(160, 120)), 0, game.stderr())


if __name__ == "__main__":
    unittest.main()
