"""End to end: the pictures the programs write when the disk is full or the
folder cannot take them.  Screenshots held on a full disk cost one failed
write per press of S, leave only whole pictures and say the reason once; a
timedemo's --frames on a full disk, or into a folder that cannot be one,
stops at the first frame that fails and exits 3; a replay watched in the
window saves no screenshots, and its failed --frames make it exit 3; a
read-only working folder sends the screenshots to $XDG_DATA_HOME, and says
why when they cannot go there either."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from tests.support import replays
from tests.support.harness import DEADLINE, Game, XvfbTest, press_escape, wait_until
from tests.support.paths import BIN, DATA

MOUSE = os.path.join(BIN, "glowmites-mouse")

SHOT_BYTES = 54 + 160 * 80 * 3    # a 24-bit BMP of the level view
FRAME_BYTES = 54 + 160 * 120 * 3  # and of the whole frame
EXIT_OUTPUT_FAILED = 3


def _namespaces_work():
    """Whether this machine lets us mount a tmpfs in a private user and mount
    namespace (unshare -rm), as root or not."""
    with tempfile.TemporaryDirectory() as folder:
        try:
            done = subprocess.run(["unshare", "-rm", "sh", "-c", 'mount -t tmpfs -o size=4k tmpfs "$0"', folder],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=DEADLINE)
        except (OSError, subprocess.TimeoutExpired):
            return False
        return done.returncode == 0


NAMESPACES = _namespaces_work()


class SmallDisk:
    """A folder whose writes soon find no room, for one program: a tmpfs of
    256 KB mounted over it in the program's own mount namespace (unshare -rm;
    it holds 6 shots or 4 frames), or where namespaces are not allowed, a
    limit of 32 KB on any file the program writes (SIGXFSZ ignored, so a
    write past it fails with EFBIG and no picture fits).  reason is what the
    program should say; fits how many whole pictures of size bytes fit."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.tmpfs = NAMESPACES
        self.reason = "No space left on device" if self.tmpfs else "File too large"

    def fits(self, size):
        pages = (size + 4095) // 4096
        return 64 // pages if self.tmpfs else 0

    def run_as(self, listing=False):
        """The command's prefix.  With listing the program is not exec'd:
        after it ends, the folder's names and sizes go to folder.listing,
        since the tmpfs goes with the namespace."""
        if not self.tmpfs:
            return ["sh", "-c", 'trap "" XFSZ; ulimit -f 64 || exit 125; exec "$@"', "sh"]
        mount = 'mount -t tmpfs -o size=256k tmpfs "$0" || exit 125; '
        if not listing:
            return ["unshare", "-rm", "sh", "-c", mount + 'exec "$@"', self.folder]
        return ["unshare", "-rm", "sh", "-c",
                mount + '"$@"; status=$?; find "$0" -mindepth 1 -printf "%f %s\\n" > "$0.listing"; exit $status',
                self.folder]

    def files(self, pid=None):
        """{name: size} in the folder, as the program sees it: through its
        process while it runs (pid), else from the listing it left."""
        if self.tmpfs and pid is None:
            with open(self.folder + ".listing") as f:
                return {name: int(size) for name, size in (line.split() for line in f)}
        where = "/proc/%d/root%s" % (pid, self.folder) if self.tmpfs else self.folder
        return {name: os.path.getsize(os.path.join(where, name)) for name in os.listdir(where)}

    def remove(self, pid, name):
        where = "/proc/%d/root%s" % (pid, self.folder) if self.tmpfs else self.folder
        os.remove(os.path.join(where, name))


def lines_with(text, part):
    return [line for line in text.splitlines() if part in line]


def headless(args, cwd=None, run_as=()):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    return subprocess.run([*run_as, MOUSE, *args], env=env, cwd=cwd, capture_output=True, timeout=DEADLINE * 3)


class Frames(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="glowmites-frames-")
        self.replay = os.path.join(self.work, "walk.glr")
        with open(self.replay, "wb") as f:
            f.write(replays.replay_bytes(1, [(0, 1)] * 40))

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_a_timedemo_on_a_full_disk_stops_at_the_first_failed_frame_and_exits_3(self):
        disk = SmallDisk(os.path.join(self.work, "frames"))
        done = headless(["--data", DATA, "--replay", self.replay, "--timedemo", "--frames", disk.folder],
                        run_as=disk.run_as(listing=True))
        err = done.stderr.decode()
        self.assertEqual(done.returncode, EXIT_OUTPUT_FAILED, err)
        fit = disk.fits(FRAME_BYTES)
        # One line, for the first frame that found no room; no summary.
        self.assertEqual(err.splitlines(), ["cannot write the frame %s/frame%06d.bmp: %s (no further frame is written)"
                                            % (disk.folder, fit, disk.reason)])
        # The frames that fitted, whole; the one cut short was removed.
        self.assertEqual(disk.files(), {"frame%06d.bmp" % i: FRAME_BYTES for i in range(fit)})

    def test_frames_into_a_folder_that_cannot_be_one_exit_3_with_one_line(self):
        blocker = os.path.join(self.work, "blocker")
        with open(blocker, "w") as f:
            f.write("a file")
        missing = os.path.join(self.work, "missing", "frames")
        cases = [(blocker, blocker + " is a file, not a folder"),
                 (missing, "cannot create the folder %s: No such file or directory" % missing)]
        run_as = ()
        if NAMESPACES:
            # A read-only file system, which root cannot write either.
            read_only = os.path.join(self.work, "read-only")
            os.mkdir(read_only)
            run_as = ["unshare", "-rm", "sh", "-c", 'mount -t tmpfs -o ro tmpfs "$0" && exec "$@"', read_only]
            cases.append((read_only, "Read-only file system"))
        for folder, said in cases:
            with self.subTest(folder=folder):
                done = headless(["--data", DATA, "--replay", self.replay, "--timedemo", "--frames", folder],
                                run_as=run_as)
                err = done.stderr.decode()
                self.assertEqual(done.returncode, EXIT_OUTPUT_FAILED, err)
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertIn("cannot write the frame %s/frame000000.bmp: " % folder, err)
                self.assertIn(said, err)
        # Frames that can be written: status 0 and the summary.
        done = headless(["--data", DATA, "--replay", self.replay, "--timedemo", "--frames",
                         os.path.join(self.work, "good")])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(len(os.listdir(os.path.join(self.work, "good"))), 40)


class Screenshots(XvfbTest):
    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="glowmites-shots-")

    def tearDown(self):
        super().tearDown()
        shutil.rmtree(self.work, ignore_errors=True)

    def start_in(self, cwd, run_as=(), env=None, args=()):
        game = Game(MOUSE, env or self.x.env(), args=["--data", DATA, *args], cwd=cwd, run_as=run_as)
        self.games.append(game)
        self.x.xdotool("mousemove", "320", "240")
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
        return game

    def test_holding_s_on_a_full_disk_says_why_once_and_leaves_only_whole_shots(self):
        disk = SmallDisk(os.path.join(self.work, "sss"))
        game = self.start_in(self.work, run_as=disk.run_as(), args=["--screenshots", "sss"])
        pid = game.proc.pid
        failures = lambda: lines_with(game.stderr(), "cannot save the screenshot")
        fit = disk.fits(SHOT_BYTES)

        self.x.xdotool("keydown", "s")
        self.assertTrue(wait_until(failures, game=game), game.stderr())
        time.sleep(1.0)  # S still held: no further try
        self.assertEqual(disk.files(pid), {"shot%04d.bmp" % i: SHOT_BYTES for i in range(fit)})
        self.x.xdotool("keyup", "s")
        self.assertEqual(failures(), ["cannot save the screenshot %s/shot%04d.bmp: %s "
                                      "(no further screenshot until S is pressed again)"
                                      % ("sss", fit, disk.reason)])

        # Room for one more: pressed again, S saves it, then meets the full
        # disk again and says nothing new.
        if fit:
            disk.remove(pid, "shot0000.bmp")
        time.sleep(0.3)
        self.x.xdotool("keydown", "s")
        if fit:
            self.assertTrue(wait_until(lambda: "shot%04d.bmp" % fit in disk.files(pid), game=game), game.stderr())
        time.sleep(1.0)
        self.x.xdotool("keyup", "s")
        expected = {"shot%04d.bmp" % i: SHOT_BYTES for i in range(1, fit + 1)} if fit else {}
        self.assertEqual(disk.files(pid), expected)
        self.assertEqual(len(failures()), 1, game.stderr())
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())

    def test_a_watched_replay_saves_no_shots_and_a_failed_frame_makes_it_exit_3(self):
        replay = os.path.join(self.work, "held.glr")
        with open(replay, "wb") as f:
            f.write(replays.replay_bytes(1, [(1, 1)] * 30))  # S held all along
        blocker = os.path.join(self.work, "blocker")
        with open(blocker, "w") as f:
            f.write("a file")
        for frames, status in ((os.path.join(self.work, "frames"), 0), (blocker, EXIT_OUTPUT_FAILED)):
            with self.subTest(frames=frames):
                cwd = tempfile.mkdtemp(dir=self.work)
                game = Game(MOUSE, self.x.env(), args=["--data", DATA, "--replay", replay, "--frames", frames],
                            cwd=cwd)
                self.games.append(game)
                self.assertIsNotNone(game.wait_exit(DEADLINE * 2), "the watched replay did not end")
                err = game.stderr()
                self.assertEqual(game.proc.returncode, status, err)
                self.assertIn("has ended", err)  # played to its end either way
                self.assertEqual(os.listdir(cwd), [])
                if status == 0:
                    self.assertEqual(len(os.listdir(frames)), 30)
                else:
                    self.assertEqual(lines_with(err, "cannot write the frame"),
                                     ["cannot write the frame %s/frame000000.bmp: %s is a file, not a folder "
                                      "(no further frame is written)" % (blocker, blocker)])

    def test_a_read_only_working_folder_sends_shots_to_the_data_home_or_says_why_not(self):
        if not NAMESPACES:
            self.skipTest("no private mount namespace here (unshare -rm), and root writes any folder")
        read_only = os.path.join(self.work, "read-only")
        os.mkdir(read_only)
        run_as = ["unshare", "-rm", "sh", "-c", 'mount -t tmpfs -o ro tmpfs "$0" && cd "$0" && exec "$@"', read_only]
        home = os.path.join(self.work, "home")
        cases = [(home, "the working folder is read-only: screenshots go to %s/glowmites/sss" % home),
                 (read_only + "/data", "the working folder is read-only, and screenshots cannot go to "
                  "%s/data/glowmites/sss: cannot create the folder %s/data: Read-only file system"
                  % (read_only, read_only))]
        for data_home, said in cases:
            with self.subTest(data_home=data_home):
                # No pictures folder: the shots go to the data folder.
                env = dict(self.x.env(), XDG_DATA_HOME=data_home, XDG_CONFIG_HOME=os.path.join(self.work, "none"))
                game = self.start_in(self.work, run_as=run_as, env=env)
                for _ in range(2):
                    self.x.xdotool("keydown", "s")
                    time.sleep(0.5)
                    self.x.xdotool("keyup", "s")
                    time.sleep(0.2)
                self.assertEqual(press_escape(self.x, game), 0, game.stderr())
                self.assertEqual(lines_with(game.stderr(), "screenshots"), [said])
                shots = os.path.join(home, "glowmites", "sss")
                if data_home == home:
                    self.assertGreater(len(os.listdir(shots)), 0)
                    self.assertEqual(os.stat(os.path.join(home, "glowmites")).st_mode & 0o777, 0o700)


if __name__ == "__main__":
    unittest.main()
