"""End to end: the Windows mouse program under Wine on a private Xvfb, with
a window manager (Openbox, as a Windows desktop always has one) and
without one.  Escape and the close button end the game with status 0 and
its recording whole; F11 switches to the full screen and back, the keyboard
answers after each switch (S saves shots, Escape ends the game), and a
switch's own wait is not reported as a hold-up."""

import os
import subprocess
import time

from tests.support.harness import DEADLINE, XvfbTest, press_escape, visible_window, wait_until, window_geometry
from tests.support.paths import LINUX_BIN, WINE_RUN
from tests.support.paths import WIN_DATA as DATA
from tests.windows.test_windows import linux_timedemo, wine_server_gone, windows_exe

CLOSE_WINDOW = os.path.join(LINUX_BIN, "tests", "support", "close_window")


def window_manager_running(x):
    """Whether a window manager names itself on x's root window."""
    return subprocess.run(["wmctrl", "-m"], env=x.env(), capture_output=True).returncode == 0


class WindowManager(XvfbTest):
    def start_openbox(self):
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.x.env(), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(manager.wait)
        self.addCleanup(manager.terminate)
        self.assertTrue(wait_until(lambda: window_manager_running(self.x)), "Openbox did not start")

    def start_game(self, manager):
        """The game in its window, recording, under the manager (or none);
        the game, the middle of its window, where the pointer is put
        (without a manager keys go to the window under the pointer), and
        the window."""
        if manager:
            self.start_openbox()
        game = self.start("sh", data_dir=DATA,
                          args=[WINE_RUN, windows_exe("mouse"), "--window", "--record", "played.glr"])
        self.addCleanup(wine_server_gone)
        self.addCleanup(game.kill)  # first, should it hang
        self.assertTrue(game.wait_for_output("DONE!", deadline=DEADLINE * 2), game.stdout() + game.stderr())
        window = visible_window(self.x, deadline=DEADLINE * 2)
        self.assertIsNotNone(window, game.stderr())
        middle = self.middle_of(window)
        self.x.xdotool("mousemove", *map(str, middle))
        return game, middle, window

    def middle_of(self, window):
        left, top, width, height = window_geometry(self.x, window)
        return (left + width // 2, top + height // 2)

    def switch(self, game, now):
        """F11, until the game says it shows itself `now` ("in full
        screen", "in a window")."""
        said = game.stderr().count("now " + now)
        self.x.xdotool("keydown", "F11")  # held until then: the game looks at it once a pass
        try:
            self.assertTrue(wait_until(lambda: game.stderr().count("now " + now) > said, game=game),
                            game.stderr())
        finally:
            self.x.xdotool("keyup", "F11")

    def hold_s(self, game):
        """Holds S until one more shot is in the game's sss folder."""
        sss = os.path.join(game.cwd, "sss")
        count = lambda: len(os.listdir(sss)) if os.path.isdir(sss) else 0  # noqa: E731
        before = count()
        self.x.xdotool("keydown", "s")
        try:
            self.assertTrue(wait_until(lambda: count() > before, game=game),
                            "S saved no shot: the keyboard does not answer\n" + game.stderr())
        finally:
            self.x.xdotool("keyup", "s")

    def end(self, game, middle, ending, window, manager):
        """The game ended by Escape or by its close button (as Openbox's
        taskbar asks, or as a window manager sends it): status 0, its
        recording whole."""
        if ending == "Escape":
            self.assertEqual(press_escape(self.x, game, at=middle), 0, game.stderr())
        else:
            if manager:  # the manager has taken the window before it can close it
                managed = lambda: int(window) in [int(line.split()[0], 16) for line in subprocess.run(  # noqa: E731
                    ["wmctrl", "-l"], env=self.x.env(), capture_output=True, text=True).stdout.splitlines()]
                self.assertTrue(wait_until(managed), "Openbox never took the window")
            close = ["wmctrl", "-i", "-c", window] if manager else [CLOSE_WINDOW, window]
            subprocess.run(close, env=self.x.env(), check=True)
            self.assertEqual(game.wait_exit(), 0, game.stderr())
        wine_server_gone()
        done = linux_timedemo("mouse", os.path.join(game.cwd, "played.glr"), os.path.join(game.cwd, "frames"))
        err = done.stderr.decode(errors="replace")
        self.assertEqual(done.returncode, 0, err)
        self.assertNotIn("ends early", err)

    def test_escape_and_the_close_button_end_the_game_with_its_recording_whole(self):
        for manager in (True, False):
            for ending in ("Escape", "the close button"):
                with self.subTest(openbox=manager, ending=ending):
                    game, middle, window = self.start_game(manager)
                    time.sleep(0.5)  # a few passes played
                    self.end(game, middle, ending, window, manager)
                self.doCleanups()  # no game, manager or Wine server left for the next case

    def test_the_keyboard_answers_after_each_switch_and_a_switch_is_no_hold_up(self):
        for manager in (True, False):
            with self.subTest(openbox=manager):
                game, middle, window = self.start_game(manager)
                self.switch(game, "in full screen")
                self.x.xdotool("mousemove", "320", "240")  # over the full screen
                self.hold_s(game)
                self.switch(game, "in a window")
                middle = self.middle_of(window)
                self.x.xdotool("mousemove", *map(str, middle))
                self.hold_s(game)
                self.end(game, middle, "Escape", window, manager)
                self.assertNotIn("held up", game.stderr())
            self.doCleanups()
