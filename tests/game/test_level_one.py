"""End to end: the mouse program starts level 1.  With the game's files the
console shows level 1's set-up ending in " OK!" lines, and the Q key prints
sprite 0's phase and frame.  In a folder that holds none of the level's
files the console shows the "!!!" lines, standard error names the missing
files, and the game plays on (its main loop keeps drawing) until Escape."""

import os
import re
import time
import unittest

from tests.support.harness import DEADLINE, LEVEL_ONE_WITH_FILES, LEVEL_ONE_WITHOUT_FILES, XvfbTest, press_escape
from tests.support.paths import BIN, DATA

MOUSE = os.path.join(BIN, "glowmites-mouse")


class LevelOne(XvfbTest):
    def test_console_lines_of_level_one_with_its_files_and_the_q_key(self):
        if not os.path.exists(os.path.join(DATA, "level1_c.bmp")):
            self.skipTest("the game's files are not generated in " + DATA)
        game = self.start(MOUSE, data_dir=DATA)
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
        self.assertTrue(game.stdout().endswith("Starting up..." + LEVEL_ONE_WITH_FILES), game.stdout())

        # Q held: one "phase frame" line of sprite 0 per tick.
        self.x.xdotool("keydown", "q")
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end and game.stdout().count("\n") < \
                LEVEL_ONE_WITH_FILES.count("\n") + 30 + 3:
            time.sleep(0.05)
        self.x.xdotool("keyup", "q")
        after = game.stdout().split(LEVEL_ONE_WITH_FILES, 1)[1].splitlines()
        self.assertGreaterEqual(len(after), 3, game.stdout())
        for line in after[:3]:
            self.assertRegex(line, r"^[0-9]+\.[0-9]{6} [0-7]$")

        self.assertEqual(press_escape(self.x, game), 0, game.stderr())

    def test_console_lines_of_level_one_without_its_files_and_the_game_runs_on(self):
        game = self.start(MOUSE)
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"),
                        game.stdout() + game.stderr())
        out = game.stdout()
        self.assertIn("Starting up..." + LEVEL_ONE_WITHOUT_FILES, out)
        self.assertTrue(out.endswith("Starting up..." + LEVEL_ONE_WITHOUT_FILES), out)

        err = game.stderr()
        for name in ("level1_c.bmp", "sprite_c.bmp", "sprite3_c.bmp", "sprite8_c.bmp", "lv1.mp3"):
            self.assertIn(name, err)

        # The main loop runs on over the empty level: it saves the view on S.
        self.x.xdotool("keydown", "s")
        saved = game.wait_for_file("sss/shot0001.bmp")
        self.x.xdotool("keyup", "s")
        self.assertTrue(saved, game.stderr())
        self.assertIsNone(game.proc.poll())

        self.assertEqual(press_escape(self.x, game), 0, game.stderr())


if __name__ == "__main__":
    unittest.main()
