"""End to end: the real programs start, print their start-up lines, take
screenshots while S is held, never show the pointer dot in a screenshot, and
end on Escape; without a display they fail cleanly."""

import os
import subprocess
import tempfile
import unittest

from tests.support.harness import DEADLINE, STARTUP_NO_SOUND, Game, XvfbTest, press_escape, read_bmp, startup_ok
from tests.support.paths import BIN, DATA

MOUSE = os.path.join(BIN, "glowmites-mouse")
CAMERA = os.path.join(BIN, "glowmites-camera")


class StartUp(XvfbTest):
    def test_mouse_program_prints_its_start_up_and_ends_on_escape(self):
        game = self.start(MOUSE, data_dir=DATA)
        self.assertTrue(game.wait_for_output("Starting up..."), game.stdout() + game.stderr())
        self.assertTrue(startup_ok(game.stdout()), game.stdout())
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())

    def test_camera_program_starts_and_ends_without_a_camera(self):
        game = self.start(CAMERA, data_dir=DATA)
        self.assertTrue(game.wait_for_output("Starting up..."), game.stdout() + game.stderr())
        self.assertTrue(startup_ok(game.stdout()), game.stdout())
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())

    def test_holding_s_saves_numbered_views_without_the_pointer_dot(self):
        # No level files here: the view stays dark, so the pointer dot, white
        # on the screen, would stand out in a screenshot.
        game = self.start(MOUSE, data_dir=DATA, files={"font.bmp", "glass.wav"})
        # The level start puts the mouse at its start position (position_mouse);
        # under X11 Allegro then counts the pointer from there, off by the
        # jump, until it meets an edge.  Touch two opposite corners to line
        # Allegro's mouse up with the X pointer again.
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"))
        self.x.xdotool("mousemove", "0", "0")
        self.x.xdotool("mousemove", "639", "479")
        self.x.xdotool("mousemove", "600", "300")  # frame column 150, level row 75
        self.x.xdotool("keydown", "s")
        got = game.wait_for_file("sss/shot0003.bmp")
        self.x.xdotool("keyup", "s")
        self.assertTrue(got, game.stderr())

        screen = os.path.join(game.dir, "screen.bmp")
        self.x.capture("BMP3:" + screen)
        _, _, on_screen = read_bmp(screen)
        self.assertEqual(on_screen(601, 381), (255, 255, 255), "the pointer dot is on screen")

        self.assertEqual(press_escape(self.x, game), 0, game.stderr())

        names = sorted(os.listdir(os.path.join(game.dir, "sss")))
        self.assertGreaterEqual(len(names), 4)
        self.assertEqual(names, ["shot%04d.bmp" % i for i in range(len(names))])
        for name in names:
            w, h, get = read_bmp(os.path.join(game.dir, "sss", name))
            self.assertEqual((w, h), (160, 80), name)
            self.assertNotEqual(get(150, 75), (255, 255, 255), name + " shows the pointer dot")

    def test_missing_font_and_sound_are_named_and_the_game_runs_on(self):
        game = self.start(MOUSE)  # an empty working folder
        self.assertTrue(game.wait_for_output("Starting up..."), game.stderr())
        self.assertTrue(startup_ok(game.stdout()), game.stdout())
        self.assertIn("font.bmp", game.stderr())
        self.assertIn("glass.wav", game.stderr())
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())

    def test_without_a_sound_device_it_says_no_sound(self):
        # An ALSA configuration that defines no device, and no OSS device on
        # these machines: Allegro falls back to its silent driver.
        with tempfile.NamedTemporaryFile("w", suffix=".conf") as empty:
            env = dict(self.x.env(), ALSA_CONFIG_PATH=empty.name)
            env.pop("PULSE_SERVER", None)
            game = Game(MOUSE, env, data_dir=DATA)
            self.games.append(game)
            self.x.xdotool("mousemove", "320", "240")
            self.assertTrue(game.wait_for_output("Starting up..."), game.stderr())
            self.assertTrue(game.stdout().startswith(
                STARTUP_NO_SOUND), game.stdout())
            self.assertIn("no sound device was found", game.stderr())
            self.assertEqual(press_escape(self.x, game), 0, game.stderr())

    def test_without_a_display_it_says_so_and_exits_1(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        with tempfile.TemporaryDirectory() as folder:
            run = subprocess.run([MOUSE], cwd=folder, env=env, capture_output=True,
                                 timeout=DEADLINE)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn(b"cannot start the graphics system: no display?", run.stderr)


if __name__ == "__main__":
    unittest.main()
