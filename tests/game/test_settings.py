"""End to end: the settings file and where screenshots go.  M toggled while
playing is written into $XDG_CONFIG_HOME/glowmites/glowmites.conf (the
folder made 0700); the file's display mode and scale are used at the next
start, and an option overrides them for its run.  A damaged line is named
(file and line) and the game starts; a settings file that cannot be read or
written is one line and the game plays on.  Games sharing the file keep
every change of every game; a player's comments, byte order mark, link,
mode and lines stay; a file too large or no text is named once and never
rewritten.  Started from a folder without
the game's files, the shots go to the pictures folder that user-dirs.dirs
names, else to $XDG_DATA_HOME/glowmites/sss, or to --screenshots DIR."""

import os
import shutil
import stat
import subprocess
import tempfile
import time
import unittest

from tests.support.harness import (DEADLINE, STARTUP, STARTUP_NO_SOUND, Game, Xvfb, XvfbTest, press_escape,
                                   visible_window, wait_until)
from tests.support.paths import BIN, DATA

MOUSE = os.path.join(BIN, "glowmites-mouse")


def lines_with(text, part):
    return [line for line in text.splitlines() if part in line]


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return None


class SettingsTest(XvfbTest):
    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="glowmites-settings-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.config = os.path.join(self.work, "config")
        self.conf = os.path.join(self.config, "glowmites", "glowmites.conf")

    def env(self, **more):
        env = dict(self.x.env(), XDG_CONFIG_HOME=self.config)
        env.update(more)
        return env

    def play(self, args=(), env=None, **kw):
        game = Game(MOUSE, env or self.env(), args=list(args), **kw)
        self.games.append(game)
        self.x.xdotool("mousemove", "320", "240")
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
        return game

    def press(self, key):
        self.x.xdotool("keydown", key)
        time.sleep(0.3)
        self.x.xdotool("keyup", key)
        time.sleep(0.2)

    def window_size(self):
        wid = visible_window(self.x)
        if wid is None:
            self.fail("no window appeared")
        info = subprocess.run(["xwininfo", "-id", wid], env=self.x.env(), capture_output=True, text=True).stdout
        return tuple(int(line.split(":")[1]) for line in info.splitlines()
                     if line.strip().startswith(("Width:", "Height:")))


class Settings(SettingsTest):
    def test_m_is_remembered_and_the_file_is_used_next_time_unless_an_option_overrides_it(self):
        game = self.play(data_dir=DATA)
        self.press("m")
        self.assertTrue(wait_until(lambda: "mute = yes" in (read(self.conf) or ""), game=game), game.stderr())
        self.press("m")
        self.assertTrue(wait_until(lambda: "mute = no" in (read(self.conf) or ""), game=game), game.stderr())
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())
        self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(self.conf)).st_mode), 0o700)
        self.assertEqual(lines_with(read(self.conf), "mute"), ["mute = no"])
        self.assertEqual(sorted(os.listdir(os.path.dirname(self.conf))), ["glowmites.conf"])
        # M is no console matter.
        self.assertTrue(game.stdout().startswith((STARTUP, STARTUP_NO_SOUND)), game.stdout())

        with open(self.conf, "a", encoding="utf-8") as f:
            f.write("# mine\ndisplay = window\nscale = 2\n")
        for args, size in (((), (320, 240)), (("--scale", "3"), (480, 360))):
            with self.subTest(args=args):
                game = self.play(args, data_dir=DATA, files={"font.bmp", "glass.wav"})
                self.assertEqual(self.window_size(), size)
                self.assertEqual(press_escape(self.x, game, at=(100, 100)), 0, game.stderr())
                self.assertEqual(lines_with(game.stderr(), self.conf), [], game.stderr())
                game.close()
                self.games.remove(game)
        self.assertIn("# mine\n", read(self.conf))  # the player's lines stay

    def test_a_damaged_file_names_its_lines_and_the_game_starts_with_the_rest(self):
        os.makedirs(os.path.dirname(self.conf))
        with open(self.conf, "w", encoding="utf-8") as f:
            f.write("# settings\ncamera = 100\nloudness = 3\ndisplay = window\nmute\nscale = 2\n")
        game = self.play(data_dir=DATA, files={"font.bmp", "glass.wav"})
        self.assertEqual(self.window_size(), (320, 240))  # the good lines taken
        self.assertEqual(press_escape(self.x, game, at=(100, 100)), 0, game.stderr())
        self.assertEqual(lines_with(game.stderr(), self.conf),
                         [self.conf + ":2: camera is a whole number from 0 to 99 (the default is used)",
                          self.conf + ":3: unknown setting \"loudness\" (the default is used)",
                          self.conf + ":5: not \"key = value\" (the default is used)"])

    def test_a_file_that_cannot_be_read_or_written_is_one_line_and_the_game_plays_on(self):
        blocker = os.path.join(self.work, "blocker")
        open(blocker, "w").close()
        os.makedirs(self.conf)  # a folder where the file should be
        cases = [(self.env(XDG_CONFIG_HOME=blocker), "the music's mute is not remembered: "),
                 (self.env(), "cannot read the settings file " + self.conf)]
        for env, said in cases:
            with self.subTest(said=said):
                game = self.play(env=env, data_dir=DATA)
                for _ in range(3):
                    self.press("m")
                self.assertEqual(press_escape(self.x, game), 0, game.stderr())
                self.assertEqual(len(lines_with(game.stderr(), said)), 1, game.stderr())
                self.assertEqual(len(lines_with(game.stderr(), "cannot read the settings file")) +
                                 len(lines_with(game.stderr(), "is not remembered")), 1, game.stderr())
        self.assertTrue(os.path.isfile(blocker))


def press_in(x, key):
    """key pressed in x's display, the pointer over the game's window (full
    screen or the 320x240 window of scale 2), where keys reach it."""
    x.xdotool("mousemove", "100", "100")
    x.xdotool("keydown", key)
    time.sleep(0.3)
    x.xdotool("keyup", key)
    time.sleep(0.2)


class SharedAndKept(SettingsTest):
    """Games sharing one settings file, each in a display of its own; a file
    with what a player's file may hold (comments, a byte order mark, a link,
    a private mode, more than 64 KiB); files no game may rewrite."""

    def start_in(self, x, **kw):
        game = Game(MOUSE, dict(x.env(), XDG_CONFIG_HOME=self.config), data_dir=DATA, **kw)
        self.games.append(game)
        x.xdotool("mousemove", "100", "100")
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
        return game

    def test_games_sharing_the_file_keep_every_change_of_every_game(self):
        # Every game is started before any change: each writes its own key
        # into the file as the others left it.  A game's M mutes what it
        # last heard; its F11 leaves full screen, then goes back.
        cases = {2: "AmBfAmBf", 3: "AmBfCmAmCfBm"}
        for count, steps in cases.items():
            with self.subTest(games=count):
                os.makedirs(os.path.dirname(self.conf), exist_ok=True)
                with open(self.conf, "w", encoding="utf-8") as f:
                    f.write("# mine\nscale = 2\nmute = no # by hand\n")
                displays = [self.x] + [Xvfb() for _ in range(count - 1)]
                for x in displays[1:]:
                    self.addCleanup(x.close)
                games = [self.start_in(x) for x in displays]
                muted = [False] * count
                windowed = [False] * count
                mute, display = "no", None
                for at in range(0, len(steps), 2):
                    g = "ABC".index(steps[at])
                    if steps[at + 1] == "m":
                        muted[g] = not muted[g]
                        mute = "yes" if muted[g] else "no"
                        press_in(displays[g], "m")
                    else:
                        windowed[g] = not windowed[g]
                        display = "window" if windowed[g] else "fullscreen"
                        press_in(displays[g], "F11")
                    want = "# mine\nscale = 2\nmute = %s # by hand\n" % mute
                    want += "display = %s\n" % display if display else ""
                    self.assertTrue(wait_until(lambda: read(self.conf) == want, game=games[g]),
                                    "after %s: %r, not %r" % (steps[:at + 2], read(self.conf), want))
                for x, game in zip(displays, games):
                    self.assertEqual(press_escape(x, game, at=(100, 100)), 0, game.stderr())
                    self.assertEqual(lines_with(game.stderr(), self.conf), [], game.stderr())
                self.assertEqual(os.listdir(os.path.dirname(self.conf)), ["glowmites.conf"])

    def test_a_players_file_keeps_its_comments_mark_link_mode_and_every_line(self):
        # The player's file in a dotfiles folder, linked from where the game
        # looks; its settings past the first 64 KiB.
        dotfiles = os.path.join(self.work, "dotfiles")
        os.makedirs(dotfiles)
        os.makedirs(os.path.dirname(self.conf))
        kept = os.path.join(dotfiles, "glowmites.conf")
        os.symlink("../../dotfiles/glowmites.conf", self.conf)
        notes = "".join("# note %03d: %s\n" % (i, "." * 64) for i in range(900))
        head = b"\xef\xbb\xbf# settings\n" + notes.encode()
        self.assertGreater(len(head), 65536)
        tail = "scale = 2 # small\ndisplay = window\nmute = yes # keep quiet\n"
        with open(kept, "wb") as f:
            f.write(head + tail.encode())
        os.chmod(kept, 0o600)
        game = self.start_in(self.x)
        self.assertEqual(self.window_size(), (320, 240))  # scale and display read
        press_in(self.x, "m")  # unmutes: the file's mute was read
        want = head + b"scale = 2 # small\ndisplay = window\nmute = no # keep quiet\n"
        self.assertTrue(wait_until(lambda: read_bytes(kept) == want, game=game), read_bytes(kept)[-80:])
        press_in(self.x, "F11")
        want = want.replace(b"display = window", b"display = fullscreen")
        self.assertTrue(wait_until(lambda: read_bytes(kept) == want, game=game), read_bytes(kept)[-80:])
        self.assertEqual(press_escape(self.x, game, at=(100, 100)), 0, game.stderr())
        self.assertEqual(lines_with(game.stderr(), "glowmites.conf"), [], game.stderr())
        self.assertTrue(os.path.islink(self.conf))
        self.assertEqual(stat.S_IMODE(os.stat(kept).st_mode), 0o600)
        self.assertEqual(os.listdir(dotfiles), ["glowmites.conf"])
        self.assertEqual(os.listdir(os.path.dirname(self.conf)), ["glowmites.conf"])

    def test_a_file_too_large_or_no_text_is_named_once_and_never_rewritten(self):
        comments = b"# a long comment\n" * (2 << 20 >> 4) + b"mute = yes\n"
        cases = [(comments, "is larger than 1 MiB, more than a settings file holds"),
                 ("mute = yes\n".encode("utf-16-le"), "holds NUL bytes, as no text does"),
                 ("mute = yes\n".encode("utf-16"), "is UTF-16 text, and the game reads UTF-8 only"),
                 (b"\xfe\xff" + "mute = yes\n".encode("utf-16-be"), "is UTF-16 text, and the game reads UTF-8 only"),
                 (bytes(range(256)) * 400, "holds NUL bytes, as no text does")]
        os.makedirs(os.path.dirname(self.conf))
        for held, said in cases:
            with self.subTest(said=said, size=len(held)):
                with open(self.conf, "wb") as f:
                    f.write(held)
                game = self.start_in(self.x)
                for key in ("m", "F11", "m"):
                    press_in(self.x, key)
                self.assertEqual(press_escape(self.x, game, at=(100, 100)), 0, game.stderr())
                self.assertEqual(lines_with(game.stderr(), self.conf),
                                 ["the settings file %s %s; the defaults are used and the game leaves the file as "
                                  "it is" % (self.conf, said)])
                self.assertEqual(read_bytes(self.conf), held)
                self.assertEqual(os.listdir(os.path.dirname(self.conf)), ["glowmites.conf"])


class ShotFolders(SettingsTest):
    def shots_into(self, env, args, where):
        game = self.play(args=["--data", DATA, *args], env=env, cwd=self.cwd)
        self.x.xdotool("keydown", "s")
        found = wait_until(lambda: os.path.isdir(where) and len(os.listdir(where)) >= 2, game=game)
        self.x.xdotool("keyup", "s")
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())
        self.assertTrue(found, game.stderr())
        self.assertEqual(os.listdir(self.cwd), [])
        return game.stderr()

    def test_shots_from_a_folder_without_the_game_go_to_the_pictures_folder(self):
        self.cwd = os.path.join(self.work, "elsewhere")
        os.mkdir(self.cwd)
        home = os.path.join(self.work, "home")
        os.makedirs(os.path.join(home, ".config"))
        env = dict(self.x.env(), HOME=home)
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME"):
            env.pop(name, None)
        no_pictures = os.path.join(home, ".local", "share", "glowmites", "sss")
        pictures = os.path.join(home, "My Pictures", "glowmites")
        asked = os.path.join(self.work, "asked")
        cases = [(env, (), no_pictures),
                 (env, ("--screenshots", asked), asked),
                 (None, (), pictures)]
        for run_env, args, where in cases:
            if run_env is None:
                with open(os.path.join(home, ".config", "user-dirs.dirs"), "w", encoding="utf-8") as f:
                    f.write('# xdg-user-dirs\nXDG_PICTURES_DIR="$HOME/My Pictures"\n')
                run_env = env
            with self.subTest(where=where):
                err = self.shots_into(run_env, args, where)
                self.assertEqual(lines_with(err, "screenshots"), ["screenshots go to " + where])
                self.assertEqual(sorted(os.listdir(where))[:2], ["shot0000.bmp", "shot0001.bmp"])
        # A second run goes on numbering, replacing nothing.
        before = sorted(os.listdir(pictures))
        self.shots_into(env, (), pictures)
        after = sorted(os.listdir(pictures))
        self.assertEqual(after[:len(before)], before)
        self.assertEqual(after, ["shot%04d.bmp" % i for i in range(len(after))])


if __name__ == "__main__":
    unittest.main()
