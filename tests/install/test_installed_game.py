"""End to end: the installed game plays from anywhere.  A staged install
(DESTDIR) of the build, its glowmites-mouse started under Xvfb from an
unrelated, read-only working folder with a fresh home: it finds its files
(no complaint on standard error, the level-1 console lines exact), holding S
writes into $XDG_DATA_HOME/glowmites/sss and a second run continues the
numbering.  The same after the staged tree is moved elsewhere.

As root every folder is writable, so there the game runs as the user nobody,
as a player would."""

import os
import shutil
import tempfile
import time
import unittest

from tests.install import staging
from tests.support.harness import (DEADLINE, LEVEL_ONE_WITH_FILES, STARTUP, STARTUP_NO_SOUND, Game, XvfbTest,
                                   press_escape)

def complaints(stderr):
    """Standard error without the sound library's noise about a machine with
    no sound card and the game's own word about it."""
    lines = [line for line in stderr.splitlines()
             if not line.startswith("ALSA lib ") and "no sound device was found" not in line]
    return "\n".join(lines)


class InstalledGame(XvfbTest):
    @classmethod
    def setUpClass(cls):
        cls.staged = staging.stage()
        # Everyone may read and run the install, as under /usr.
        for top, dirs, _ in os.walk(cls.staged.destdir):
            os.chmod(top, 0o755)
        cls.as_root = os.geteuid() == 0
        cls.run_as = ("setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups") \
            if cls.as_root else ()

    @classmethod
    def tearDownClass(cls):
        cls.staged.close()

    def setUp(self):
        super().setUp()
        self.places = tempfile.mkdtemp(prefix="glowmites-player-")
        os.chmod(self.places, 0o755)
        self.home = os.path.join(self.places, "home")
        os.mkdir(self.home)
        self.work = os.path.join(self.places, "somewhere")
        os.mkdir(self.work)
        os.chmod(self.work, 0o555)
        if self.as_root:
            import pwd
            nobody = pwd.getpwnam("nobody")
            os.chown(self.home, nobody.pw_uid, nobody.pw_gid)

    def tearDown(self):
        super().tearDown()
        os.chmod(self.work, 0o755)
        shutil.rmtree(self.places, ignore_errors=True)

    def env(self):
        env = dict(self.x.env(), HOME=self.home)
        for name in ("XDG_DATA_HOME", "GLOWMITES_DATA", "GLOWMITES_CAMERA_SOURCE"):
            env.pop(name, None)
        return env

    def play(self, program, shots):
        """One run from the read-only folder; holds S until `shots` more
        screenshots exist.  Returns (stdout, stderr, shot folder)."""
        game = Game(program, self.env(), cwd=self.work, run_as=self.run_as, mark=False)
        self.games.append(game)
        self.x.xdotool("mousemove", "320", "240")
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
        out = game.stdout()
        self.assertTrue(out in (STARTUP + LEVEL_ONE_WITH_FILES, STARTUP_NO_SOUND + LEVEL_ONE_WITH_FILES), out)
        sss = os.path.join(self.home, ".local", "share", "glowmites", "sss")
        before = len(os.listdir(sss)) if os.path.isdir(sss) else 0
        self.x.xdotool("keydown", "s")
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end and \
                (not os.path.isdir(sss) or len(os.listdir(sss)) < before + shots):
            time.sleep(0.05)
        self.x.xdotool("keyup", "s")
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())
        return game.stdout(), game.stderr(), sss

    def test_plays_from_a_read_only_folder_and_shots_go_to_the_users_data_folder(self):
        program = self.staged.program("glowmites-mouse")
        _, err, sss = self.play(program, 3)
        self.assertEqual(complaints(err),
                         "the working folder is read-only: screenshots go to " + sss, err)
        first = sorted(os.listdir(sss))
        self.assertGreaterEqual(len(first), 3)
        self.assertEqual(first, ["shot%04d.bmp" % i for i in range(len(first))])
        self.assertEqual(os.listdir(self.work), [])
        kept = {name: os.path.getmtime(os.path.join(sss, name)) for name in first}

        _, err, _ = self.play(program, 2)
        second = sorted(os.listdir(sss))
        self.assertEqual(second, ["shot%04d.bmp" % i for i in range(len(second))])
        self.assertGreaterEqual(len(second), len(first) + 2)
        for name, mtime in kept.items():
            self.assertEqual(os.path.getmtime(os.path.join(sss, name)), mtime, name + " rewritten")
        for line in complaints(err).splitlines():
            self.assertRegex(line, r"^the working folder is read-only: screenshots go to ")

    def test_a_moved_install_still_finds_its_files(self):
        moved = tempfile.mkdtemp(prefix="glowmites-moved-")
        os.chmod(moved, 0o755)
        try:
            target = os.path.join(moved, "elsewhere")
            shutil.copytree(self.staged.root, target, symlinks=True)
            program = os.path.join(target, self.staged.lay["bindir"], "glowmites-mouse")
            _, err, _ = self.play(program, 1)
            for line in complaints(err).splitlines():
                self.assertRegex(line, r"^the working folder is read-only: screenshots go to ")
        finally:
            shutil.rmtree(moved, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
