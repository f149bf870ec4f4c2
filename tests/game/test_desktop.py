"""End to end: the game as a desktop sees it.  Its window carries the class
its menu entry names (StartupWMClass), its title and its icon; the close button (a
real window manager's, Openbox, and WM_DELETE_WINDOW sent as one sends it)
ends the game as Escape does, its recording finished; and without a sound card the player's
terminal shows the game's one line about it, not the sound library's."""

import os
import subprocess
import unittest

from tests.support.harness import DEADLINE, Game, XvfbTest, wait_until
from tests.support.paths import BIN, DATA

CLOSE_WINDOW = os.path.join(BIN, "tests", "support", "close_window")
DIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dist")


class Window(XvfbTest):
    def top_window(self, title):
        """The id of the game's top-level window, found by its title."""
        found = []

        def look():
            done = subprocess.run(["xdotool", "search", "--name", "^%s$" % title], env=self.x.env(),
                                  capture_output=True, text=True)
            found[:] = done.stdout.split()
            return bool(found)

        self.assertTrue(wait_until(look), "no window titled " + title)
        return found[0]

    def test_the_window_has_its_menu_entrys_class_and_its_title(self):
        for program, title in [("glowmites-mouse", "Glowmites"), ("glowmites-camera", "Glowmites Candle")]:
            with self.subTest(program=program):
                game = self.start(os.path.join(BIN, program), data_dir=DATA, args=["--window"])
                window = self.top_window(title)
                xprop = subprocess.run(["xprop", "-id", window, "WM_CLASS", "WM_HINTS"], env=self.x.env(),
                                       capture_output=True, text=True).stdout
                self.assertIn('"%s", "%s"' % (program, program), xprop)
                self.assertIn("bitmap id # to use for icon", xprop)  # the game's icon
                with open(os.path.join(DIST, program + ".desktop.in")) as f:
                    self.assertIn("StartupWMClass=%s\n" % program, f.read())
                game.close()
                self.games.remove(game)

    def close_with_openbox(self, window):
        """A real window manager's close: Openbox, asked as a taskbar asks
        (_NET_CLOSE_WINDOW, through wmctrl), sends WM_DELETE_WINDOW."""
        subprocess.run(["wmctrl", "-i", "-c", window], env=self.x.env(), check=True)

    def close_by_hand(self, window):
        """WM_DELETE_WINDOW sent as a window manager sends it."""
        subprocess.run([CLOSE_WINDOW, window], env=self.x.env(), check=True)

    def test_the_close_button_ends_the_game_with_its_recording_finished(self):
        for close in (self.close_with_openbox, self.close_by_hand):
            with self.subTest(close=close.__name__):
                manager = None
                if close == self.close_with_openbox:
                    manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.x.env(),
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    self.addCleanup(manager.wait)
                    self.addCleanup(manager.terminate)
                    # Running once it names itself on the root window.
                    self.assertTrue(wait_until(self.window_manager_running), "Openbox did not start")
                game = self.start(os.path.join(BIN, "glowmites-mouse"), data_dir=DATA,
                                  args=["--window", "--record", "closed.glr"])
                self.assertTrue(game.wait_for_output("DONE!\n"), game.stderr())
                window = self.top_window("Glowmites")
                # The manager has taken the window (framed it) before it
                # can close it.
                if manager:
                    self.assertTrue(wait_until(lambda: window in self.managed_windows()), self.managed_windows())
                close(window)
                self.assertEqual(game.wait_exit(), 0, game.stderr())

                env = dict(os.environ)
                env.pop("DISPLAY", None)
                done = subprocess.run([os.path.join(BIN, "glowmites-mouse"), "--replay",
                                       os.path.join(game.cwd, "closed.glr"), "--timedemo"],
                                      env=env, capture_output=True, text=True, timeout=DEADLINE)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertNotIn("ends early", done.stderr)
                if manager:
                    manager.terminate()
                    manager.wait()

    def window_manager_running(self):
        return subprocess.run(["wmctrl", "-m"], env=self.x.env(), capture_output=True).returncode == 0

    def managed_windows(self):
        """The ids (decimal, as xdotool gives them) of the windows the window
        manager lists."""
        listed = subprocess.run(["wmctrl", "-l"], env=self.x.env(), capture_output=True, text=True).stdout
        return [str(int(line.split()[0], 16)) for line in listed.splitlines() if line.strip()]


class QuietSound(XvfbTest):
    def stderr_of_a_start(self, debug):
        env = dict(self.x.env(), GLOWMITES_SOUND_DEBUG=debug)
        game = Game(os.path.join(BIN, "glowmites-mouse"), env, data_dir=DATA, args=["--window"])
        self.games.append(game)
        self.assertTrue(game.wait_for_output("DONE!\n"), game.stderr())
        return game.stderr()

    def test_the_sound_librarys_lines_stay_off_the_terminal_unless_asked_for(self):
        # Without a sound server the harness's ALSA finds no card, and says
        # so in lines of its own when asked to.
        asked = self.stderr_of_a_start("1")
        if "ALSA lib" not in asked:
            self.skipTest("ALSA says nothing on this machine: " + asked)
        quiet = self.stderr_of_a_start("")
        self.assertNotIn("ALSA lib", quiet)
        self.assertEqual(quiet.count("no sound device was found"), 1, quiet)


if __name__ == "__main__":
    unittest.main()
