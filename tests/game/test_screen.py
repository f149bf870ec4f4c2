"""End to end: the screen.  The full screen on displays of several sizes (the
picture's scale and place read from a capture of the whole display, through
the pointer dot, inside and outside the picture), and Alt+Enter and F11
switching between the window and full screen with the game going on, the
mode switched to remembered in the settings file."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from tests.support import replays
from tests.support.harness import DEADLINE, Game, Xvfb, XvfbTest, press_escape, read_bmp, wait_until
from tests.support.paths import BIN, DATA

MOUSE = os.path.join(BIN, "glowmites-mouse")
# A dark level (no level files), so the white pointer dot stands out.
DARK = {"font.bmp", "glass.wav"}
VIEW_TOP = 20  # the frame row where the level view, and the pointer dot, start


def capture(x, path):
    subprocess.run(["import", "-window", "root", "BMP3:" + path], env=x.env(), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_bmp(path)


def all_white(get, box):
    left, top, right, bottom = box
    return all(get(px, py) == (255, 255, 255) for py in range(top, bottom + 1) for px in range(left, right + 1))


def lit_outside(get, width, height, picture):
    """The pixels of the display outside the picture (left, top, right,
    bottom) that are not black, every third one looked at."""
    left, top, right, bottom = picture
    return [(px, py) for py in range(0, height, 3) for px in range(0, width, 3)
            if not (left <= px <= right and top <= py <= bottom) and get(px, py) != (0, 0, 0)]


def dot_box(scale, offset, pointer):
    """Where the pointer dot is drawn: the frame pixel of the game coordinate
    the pointer reads, scale x scale screen pixels from the picture's corner."""
    ox, oy = offset
    gx = min(max(pointer[0] - ox, 0) * 4 // scale, 639)
    gy = min(max(pointer[1] - oy, 0) * 4 // scale, 479)
    fx, fy = gx // 4, gy // 4 + VIEW_TOP
    return (ox + fx * scale, oy + fy * scale, ox + fx * scale + scale - 1, oy + fy * scale + scale - 1)


class FullScreen(unittest.TestCase):
    # display, the picture's scale and top left corner, pointer positions
    # (inside the picture, and outside it where there is an outside).
    # --fullscreen-640 on a display that cannot switch: Allegro centres the
    # 640x480 screen itself.
    CASES = [
        ("640x480", (), 4, (0, 0), [(0, 0), (639, 0), (321, 97), (100, 200)]),
        ("1024x768", (), 6, (32, 24), [(0, 0), (1023, 0), (31, 300), (1000, 100), (500, 23), (33, 25)]),
        ("1920x1080", (), 9, (240, 0), [(0, 0), (1919, 0), (239, 500), (1680, 400), (1000, 500),
                                        (240, 0), (1679, 0)]),
        ("1024x768", ("--fullscreen-640",), 4, (192, 144), [(0, 0), (1023, 0), (500, 300)]),
    ]

    def test_the_picture_fills_the_display_at_a_whole_scale_centred_and_the_pointer_follows(self):
        for size, args, scale, offset, pointers in self.CASES:
            with self.subTest(size=size, args=args), Xvfb(size) as x:
                game = Game(MOUSE, x.env(), data_dir=DATA, files=DARK, args=args)
                try:
                    x.xdotool("mousemove", "10", "10")
                    self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
                    shot = os.path.join(game.dir, "root.bmp")
                    for pointer in pointers:
                        # Line Allegro's mouse up with the X pointer, then
                        # put it where the row says (again on every look: a
                        # level restart puts the pointer back at its start):
                        # the dot is drawn on the frame pixel the pointer
                        # reads, outside the picture on its nearest edge.
                        want = dot_box(scale, offset, pointer)

                        def dot_shown():
                            x.xdotool("mousemove", "5", "5")
                            x.xdotool("mousemove", str(pointer[0]), str(pointer[1]))
                            time.sleep(0.2)
                            return all_white(capture(x, shot)[2], want)

                        self.assertTrue(wait_until(dot_shown, game=game), "pointer at %s: no dot at %s" % (pointer, want))
                    # The picture is 160 scale x 120 scale from its corner,
                    # and the display is black around it.
                    w, h, get = capture(x, shot)
                    self.assertEqual((w, h), tuple(int(n) for n in size.split("x")))
                    ox, oy = offset
                    picture = (ox, oy, ox + 160 * scale - 1, oy + 120 * scale - 1)
                    self.assertEqual(lit_outside(get, w, h, picture), [])
                    self.assertEqual(press_escape(x, game, at=(w // 2, h // 2)), 0, game.stderr())
                finally:
                    game.close()


class TooSmallFor640(XvfbTest):
    # A display that cannot switch and is smaller than 640x480 in either way.
    screen_size = "320x200"

    def test_fullscreen_640_says_the_display_is_too_small_and_ends(self):
        game = self.start(MOUSE, data_dir=DATA, files=DARK, args=["--fullscreen-640"])
        self.assertEqual(game.wait_exit(), 1, game.stderr())
        self.assertIn("cannot switch to a 640x480 full screen: the display is 320x200, too small to show it whole",
                      game.stderr())
        self.assertNotIn("DONE!", game.stdout())


class Switch(XvfbTest):
    def shown_windows(self):
        """The sizes (width, height) of the game's windows on view: the
        full screen is a window of its own, without a name."""
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.x.env(), capture_output=True,
                              text=True).stdout
        sizes = []
        for line in tree.splitlines():
            if not line.strip().startswith("0x"):
                continue
            info = subprocess.run(["xwininfo", "-id", line.split()[0]], env=self.x.env(), capture_output=True,
                                  text=True).stdout
            if "IsViewable" not in info:
                continue
            fields = dict(part.strip().split(":", 1) for part in info.splitlines() if ":" in part)
            sizes.append((int(fields["Width"]), int(fields["Height"])))
        return sorted(sizes)

    def shots(self, game):
        folder = os.path.join(game.cwd, "sss")
        return len(os.listdir(folder)) if os.path.isdir(folder) else 0

    def remembered_display(self):
        """The display mode the settings file holds."""
        path = os.path.join(self.config, "glowmites", "glowmites.conf")
        with open(path) as f:
            lines = [line.split("=", 1) for line in f if "=" in line]
        return {k.strip(): v.strip() for k, v in lines}.get("display")

    def s_makes_shots(self, game):
        """Holds S until the game has written a shot (the game goes on) or the
        deadline passes: on a loaded machine a pass can come late."""
        before = self.shots(game)
        self.x.xdotool("keydown", "s")
        try:
            return wait_until(lambda: self.shots(game) > before, game=game)
        finally:
            self.x.xdotool("keyup", "s")

    def where(self, game):
        """What a failure needs to be read: the pointer, the focus, the
        windows and what the game said."""
        out = subprocess.run(["xdotool", "getmouselocation"], env=self.x.env(), capture_output=True, text=True).stdout
        focus = subprocess.run(["xdotool", "getwindowfocus"], env=self.x.env(), capture_output=True, text=True).stdout
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.x.env(), capture_output=True, text=True).stdout
        return "pointer %s focus %s\n%s\n%s" % (out, focus, tree, game.stderr())

    def press(self, *keys):
        """Holds the keys down together long enough for a pass to see them."""
        for k in keys:
            self.x.xdotool("keydown", k)
        time.sleep(0.3)
        for k in reversed(keys):
            self.x.xdotool("keyup", k)
        time.sleep(0.3)

    def switch_twice(self, *keys):
        """Plays in a 320x240 window, recording; keys switch to full screen
        and back, with S held in each to see the game go on."""
        work = tempfile.mkdtemp(prefix="glowmites-switch-")
        self.addCleanup(shutil.rmtree, work, True)
        record = os.path.join(work, "switch.glr")
        # The switch is remembered in a settings folder of the test's own.
        self.config = os.path.join(work, "config")
        game = Game(MOUSE, dict(self.x.env(), XDG_CONFIG_HOME=self.config), data_dir=DATA, files=DARK,
                    args=["--window", "--scale", "2", "--record", record])
        self.games.append(game)
        self.x.xdotool("mousemove", "100", "100")
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
        self.assertTrue(wait_until(lambda: self.shown_windows() == [(320, 240)], game=game))
        self.assertTrue(self.s_makes_shots(game), self.where(game))
        console = game.stdout()

        self.press(*keys)
        self.assertTrue(wait_until(lambda: "now in full screen" in game.stderr(), game=game),
                        game.stderr())
        self.assertTrue(wait_until(lambda: self.shown_windows() == [(640, 480)], game=game))
        self.assertEqual(self.remembered_display(), "fullscreen")
        self.assertTrue(self.s_makes_shots(game), self.where(game))  # the game goes on in full screen

        self.press(*keys)
        self.assertTrue(wait_until(lambda: "now in a window" in game.stderr(), game=game),
                        game.stderr())
        self.assertTrue(wait_until(lambda: self.shown_windows() == [(320, 240)], game=game))
        self.assertEqual(game.stderr().count("now in"), 2, game.stderr())
        self.assertEqual(self.remembered_display(), "window")
        # Without a window manager keys go to the window under the pointer,
        # and a level restart in full screen may have left it outside the
        # window's place (Allegro does not warp it back into the window).
        # The player's hand brings it back.
        self.x.xdotool("mousemove", "100", "100")
        self.assertTrue(self.s_makes_shots(game), self.where(game))  # and on in the window again
        # The same level all along: nothing new on the console.
        self.assertEqual(game.stdout(), console)
        self.assertEqual(press_escape(self.x, game, at=(100, 100)), 0, game.stderr())

        # The recording holds the game's own input only, and plays.
        header, passes = replays.read_replay(record)
        self.assertFalse(header["cut_short"])
        self.assertTrue(all(p["keys"] & ~(replays.KEY_S | replays.KEY_A | replays.KEY_Y) == 0
                            for p in passes), "keys outside the game's own")
        # The tick timer went on counting after the switches.
        self.assertGreater(sum(p["ticks"] for p in passes[-len(passes) // 4:]), 0)
        done = subprocess.run([MOUSE, "--replay", record, "--timedemo"], capture_output=True,
                              cwd=game.cwd, timeout=DEADLINE)
        self.assertEqual(done.returncode, 0, done.stderr.decode())

    def test_alt_enter_switches_to_full_screen_and_back_with_the_game_going_on(self):
        self.switch_twice("Alt_L", "Return")

    def test_f11_switches_to_full_screen_and_back_with_the_game_going_on(self):
        self.switch_twice("F11")


if __name__ == "__main__":
    unittest.main()
