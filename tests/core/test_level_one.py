"""End to end: the mouse program starts level 1 in a folder that holds none
of the level's files.  The console shows level 1's set-up with its "!!!"
lines, standard error names the missing files, and the game plays on (its
main loop keeps drawing) until Escape."""

import os
import unittest

from harness import Game, Xvfb, press_escape

BIN = os.environ["GLOW_BIN_DIR"]
MOUSE = os.path.join(BIN, "glowmites-mouse")

LEVEL_ONE = (
    "Starting up...STARTING LEVEL 1\n"
    "Stopping previously loaded level... OK!\n"
    "Setting up enviroment\n"
    "  starting position [ 30.0 , 30.0 ]\n"
    "  lighting proportions [ 30.0 , 20.0 ]\n"
    "Loading graphics...\n"
    "!!!LEVEL LOADING FAILED\n"
    "\n!!!LOADING SPRITE 0 FAILED\n"
    "\n!!!LOADING SPRITE 1 FAILED\n"
    "\n!!!LOADING SPRITE 2 FAILED\n"
    " OK!\n"
    "Beggining audio stream...!!!STREAMING OGG FAILED\n"
    " OK!\n"
    "DONE!\n"
)


class LevelOne(unittest.TestCase):
    def setUp(self):
        self.x = Xvfb()
        self.game = None

    def tearDown(self):
        if self.game:
            self.game.close()
        self.x.close()

    def test_console_lines_of_level_one_without_its_files_and_the_game_runs_on(self):
        self.x.xdotool("mousemove", "320", "240")
        self.game = Game(MOUSE, self.x.env())
        game = self.game
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"),
                        game.stdout() + game.stderr())
        out = game.stdout()
        self.assertIn(LEVEL_ONE, out)
        self.assertTrue(out.endswith(LEVEL_ONE), out)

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
