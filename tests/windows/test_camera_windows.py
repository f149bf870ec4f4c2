"""End to end: the camera of glowmites-camera.exe (cross-built) under Wine on
a private Xvfb.  A numbered series of BMP pictures read in place of the
camera shows its mirrored preview where the Linux build shows it, also from
a folder named beyond ASCII given in the environment; without a
camera (Wine lists none) and with an .avi source (the Windows game reads BMP
pictures only) the game says so once on standard error and plays on.  The
game is ended by its window's close button."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from tests.support.harness import DEADLINE, XvfbTest, visible_window, wait_until, write_spot_series
from tests.support.paths import LINUX_BIN, WIN_BIN, WINE_RUN
from tests.support.paths import WIN_DATA as DATA

CLOSE_WINDOW = os.path.join(LINUX_BIN, "tests", "support", "close_window")
CAMERA = os.path.join(WIN_BIN, "glowmites-camera.exe")

# The spot of the pictures: camera columns (numbered from 1), one a picture,
# and the camera row.
SPOT_COLUMNS = (40, 80, 120)
SPOT_ROW = 50


def windows_path(path):
    """A Unix path as the Windows program sees it under Wine (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class CameraOnWindows(XvfbTest):
    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="glowmites-windows-camera-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def play(self, args, middle, source_variable=None):
        """Runs the camera program with args (and GLOWMITES_CAMERA_SOURCE
        set to source_variable when given) until middle(game) has checked
        what it shows, then closes its window; (stdout, stderr)."""
        env_source = os.environ.pop("GLOWMITES_CAMERA_SOURCE", None)
        if source_variable is not None:
            os.environ["GLOWMITES_CAMERA_SOURCE"] = source_variable
        try:
            game = self.start("sh", data_dir=DATA,
                              args=[WINE_RUN, CAMERA, "--data", windows_path(DATA), *args])
        finally:
            os.environ.pop("GLOWMITES_CAMERA_SOURCE", None)
            if env_source is not None:
                os.environ["GLOWMITES_CAMERA_SOURCE"] = env_source
        context = lambda: "\n--- stdout\n%s\n--- stderr\n%s" % (game.stdout(), game.stderr())  # noqa: E731
        self.assertTrue(game.wait_for_output("Setting up camera...DONE!", deadline=DEADLINE * 2),
                        "the camera step never ended" + context())
        window = visible_window(self.x, deadline=DEADLINE * 2)
        self.assertIsNotNone(window, "no window" + context())
        middle(game)
        self.assertIsNone(game.proc.poll(), "the game ended by itself" + context())
        subprocess.run([CLOSE_WINDOW, window], env=self.x.env(), check=True)
        self.assertEqual(game.wait_exit(DEADLINE), 0, "status" + context())
        return game.stdout(), game.stderr()

    def said_once(self, stderr, phrase):
        self.assertEqual(stderr.count(phrase), 1, "%r not said exactly once:\n%s" % (phrase, stderr))

    def play_series(self, folder_name, from_the_environment):
        """Plays a series of spot pictures in the work folder's folder_name,
        named on the command line or in GLOWMITES_CAMERA_SOURCE; its last
        spot must be previewed, mirrored.  The game's standard error."""
        pictures = os.path.join(self.work, folder_name)
        os.mkdir(pictures)
        write_spot_series(pictures, SPOT_COLUMNS, SPOT_ROW)
        source = windows_path(os.path.join(pictures, "spot%03d.bmp"))
        last = SPOT_COLUMNS[-1]
        # Camera column c is previewed at frame column 159 - c, 4x4 screen pixels.
        screen_x, screen_y = 4 * (159 - last) + 2, 4 * SPOT_ROW + 2

        def middle(game):
            self.assertTrue(wait_until(lambda: "has no more pictures" in game.stderr(), DEADLINE),
                            "the series never ended:\n" + game.stderr())
            self.assertTrue(wait_until(lambda: min(self.x.pixel(screen_x, screen_y)) >= 120, DEADLINE),
                            "no preview of the last spot at frame column %d" % (159 - last))

        if from_the_environment:
            _, stderr = self.play([], middle, source_variable=source)
        else:
            _, stderr = self.play(["--camera-source", source], middle)
        how = "GLOWMITES_CAMERA_SOURCE" if from_the_environment else "--camera-source"
        self.said_once(stderr, "reading the camera pictures from %s (set in %s)" % (source, how))
        self.assertNotIn("no camera could be opened", stderr)
        self.assertNotIn("delivers no pictures", stderr)
        return stderr

    def test_a_series_of_bmp_pictures_shows_its_mirrored_preview(self):
        self.play_series("pictures", from_the_environment=False)

    def test_a_series_in_a_folder_named_beyond_ascii_plays_from_the_environment(self):
        # The variable is read as Windows spells its environment, UTF-16:
        # any folder name reaches the game whole.
        stderr = self.play_series("kerze \u00e9t\u00e9 \u30db\u30bf\u30eb", from_the_environment=True)
        self.assertNotIn("there is no picture", stderr)

    def test_without_a_camera_it_says_so_once_and_plays_on(self):
        def middle(game):
            self.assertTrue(wait_until(lambda: "no camera could be opened" in game.stderr(), DEADLINE),
                            game.stderr())
            time.sleep(2.0)  # passes go on looking for a picture

        stdout, stderr = self.play([], middle)
        self.said_once(stderr, "no camera could be opened (camera 0): the game goes on without the candle")
        self.assertNotIn("no camera", stdout)

    def test_an_avi_source_is_refused_saying_windows_reads_bmp_pictures(self):
        source = windows_path(os.path.join(self.work, "candle.avi"))

        def middle(game):
            self.assertTrue(wait_until(lambda: "no camera could be opened" in game.stderr(), DEADLINE),
                            game.stderr())

        _, stderr = self.play(["--camera-source", source], middle)
        self.said_once(stderr, "%s: the Windows game reads numbered BMP pictures only, not .avi films" % source)
        self.said_once(stderr, "no camera could be opened (%s)" % source)


if __name__ == "__main__":
    unittest.main()
