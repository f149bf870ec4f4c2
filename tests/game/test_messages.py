"""End to end: what a message on standard error quotes from outside (an
option as typed, a settings file's line and path, a folder named in the
environment and the files missing from it, a replay's path, a camera
source) reaches the terminal with its control characters escaped, so a
file or a name can never retitle the terminal or start a line of its own."""

import os
import shutil
import subprocess
import tempfile
import unittest

from tests.support.harness import DEADLINE, Game, XvfbTest, press_escape
from tests.support.paths import BIN

MOUSE = os.path.join(BIN, "glowmites-mouse")
CAMERA = os.path.join(BIN, "glowmites-camera")

# A terminal's title change, then a line of its own; and how a message shows it.
ATTACK = "\x1b]0;PWNED\x07\n"
SHOWN = "\\x1b]0;PWNED\\x07\\x0a"


class Escaped(unittest.TestCase):
    def assert_escaped(self, err, *wanted):
        """err holds each wanted text (SHOWN in it where the attack was) and
        no control character but the ends of its lines."""
        text = err.decode("utf-8", errors="replace")
        for part in wanted:
            self.assertIn(part, text)
        self.assertEqual([c for c in text if (ord(c) < 0x20 and c != "\n") or 0x7f <= ord(c) < 0xa0], [], text)


class WithoutDisplay(Escaped):
    """Messages said before anything reaches for a display."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="glowmites-messages-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def test_an_outside_text_in_a_message_shows_its_control_characters_escaped(self):
        w = self.work
        cases = [
            # what, options, environment, settings file's text, status, wanted
            ("an option's value", ["--scale", "3" + ATTACK], {}, None, 2,
             ['--scale takes a whole number from 1 to 8, not "3' + SHOWN + '"']),
            # a long value is cut before a character, never inside one
            ("a long value", ["--scale", "x" + "\u00e9" * 40], {}, None, 2,
             ['not "x' + "\u00e9" * 29 + '..." (81 characters)']),
            ("an unknown option", ["--x" + ATTACK], {}, None, 2, ['unknown option "--x' + SHOWN + '"']),
            ("a settings line and the file's path", [], {"XDG_CONFIG_HOME": os.path.join(w, "conf" + ATTACK)},
             "scale = 2\n\x1b]0;PWNED\x07 = 1\n", 1,
             [os.path.join(w, "conf" + SHOWN, "glowmites", "glowmites.conf") + ':2: unknown setting '
              '"\\x1b]0;PWNED\\x07" (the default is used)\n']),
            ("a data folder from the environment without the game's files", [],
             {"GLOWMITES_DATA": os.path.join(w, "data" + ATTACK)}, None, 1,
             ["$GLOWMITES_DATA " + os.path.join(w, "data" + SHOWN) + " does not hold the game's files"]),
            ("a missing replay", ["--replay", os.path.join(w, "game" + ATTACK + ".glr")], {}, None, 2,
             ["cannot play the replay " + os.path.join(w, "game" + SHOWN + ".glr") + ": missing\n"]),
            ("a recording into no folder", ["--record", os.path.join(w, "no" + ATTACK, "game.glr")], {}, None, 2,
             ["cannot record into " + os.path.join(w, "no" + SHOWN, "game.glr") + ": "]),
        ]
        for what, args, more, settings, status, wanted in cases:
            with self.subTest(what):
                env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(w, "config"))
                env.update(more)
                env.pop("DISPLAY", None)
                if "GLOWMITES_DATA" in more:
                    os.makedirs(more["GLOWMITES_DATA"], exist_ok=True)
                if settings is not None:
                    folder = os.path.join(env["XDG_CONFIG_HOME"], "glowmites")
                    os.makedirs(folder, exist_ok=True)
                    with open(os.path.join(folder, "glowmites.conf"), "w") as f:
                        f.write(settings)
                done = subprocess.run([MOUSE, *args], cwd=w, env=env, capture_output=True, timeout=DEADLINE)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assert_escaped(done.stderr, *wanted)


class MissingFiles(XvfbTest, Escaped):
    def test_the_files_missing_from_a_data_folder_so_named_are_said_escaped(self):
        # A data folder named with the attack, holding only an empty first
        # level picture: the font, the sound, the level's pictures and its
        # music are all missing from it and each is named; and the camera
        # program's picture source, named with the attack too, holds nothing.
        work = tempfile.mkdtemp(prefix="glowmites-messages-")
        self.addCleanup(shutil.rmtree, work, True)
        data = os.path.join(work, "data" + ATTACK)
        os.makedirs(data)
        open(os.path.join(data, "level1_c.bmp"), "wb").close()
        shown = os.path.join(work, "data" + SHOWN)
        source = os.path.join(work, "spot" + ATTACK + "%03d.bmp")
        for program, args, wanted in [
            (MOUSE, [], ["cannot load the font " + os.path.join(shown, "font.bmp"),
                         "cannot load the sound " + os.path.join(shown, "glass.wav"),
                         "cannot load the level picture " + os.path.join(shown, "level1_c.bmp"),
                         "cannot open the music " + os.path.join(shown, "lv1.mp3")]),
            (CAMERA, ["--camera-source", source],
             ["reading the camera pictures from " + os.path.join(work, "spot" + SHOWN + "%03d.bmp")]),
        ]:
            with self.subTest(os.path.basename(program)):
                env = dict(self.x.env(), GLOWMITES_DATA=data, XDG_CONFIG_HOME=os.path.join(work, "config"))
                game = Game(program, env, args=["--window", *args], mark=False)
                self.games.append(game)
                self.assertTrue(game.wait_for_output("DONE!\n"), game.stdout() + game.stderr())
                self.assertEqual(press_escape(self.x, game), 0, game.stderr())
                with open(game.err_path, "rb") as f:
                    self.assert_escaped(f.read(), *wanted)


if __name__ == "__main__":
    unittest.main()
