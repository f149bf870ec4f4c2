"""End to end: recorded play.  A game of each real program is recorded under
Xvfb (glowmites-mouse driven by xdotool through pointer moves, both buttons,
a death and its restart; glowmites-camera watching a picture source with a
moving bright spot), then replayed headless twice: both runs give the same
frame hash, and the screenshots taken while recording (S held) equal the
replayed frames of the same passes.  The mouse game is also replayed in the
game's window, which shows the same frames.  A killed recording plays its
whole passes; one that cannot be written ends the game with status 3.  Bad
replays are refused with one line and status 2, and so are recordings that
would replace what is not a replay; a recording through a symbolic link
replaces the file the link names (also /dev/stdout's), the link kept, and
refuses what is no file at its end; a replay cut short plays, saying so.  A
replay played on other game files says which (status 4 with --check-data).
Replays of millions of passes, or of one pass claiming millions of ticks,
are read in little memory and end on a signal or Escape."""

import filecmp
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from tests.support import replays
from tests.support.harness import DEADLINE, Game, XvfbTest, press_escape, wait_until, write_bmp
from tests.support.paths import BIN, DATA

PROGRAMS = {"mouse": os.path.join(BIN, "glowmites-mouse"),
            "camera": os.path.join(BIN, "glowmites-camera")}
SUMMARY = re.compile(r"^timedemo (.*): (\d+) passes, (\d+) ticks, [0-9.]+ s, [0-9.]+ us per pass "
                     r"\(99th percentile [0-9.]+ us\), frames ([0-9a-f]{16})$")


GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")


def timedemo(program, replay_file, frames=None, cwd=None, extra=()):
    args = [program, "--replay", replay_file, "--timedemo", *extra]
    if frames:
        args += ["--frames", frames]
    env = dict(os.environ)
    env.pop("DISPLAY", None)  # no display at all: the timedemo needs none
    done = subprocess.run(args, env=env, cwd=cwd, capture_output=True, timeout=DEADLINE * 3)
    return done


class Widths(unittest.TestCase):
    """GLOWMITES_LIGHTING: every vector width of the lighting the processor
    has plays every golden route to its golden frames; a width it has not,
    or no width at all, is one line and the widest is used."""

    def test_every_golden_route_at_every_width_the_processor_has(self):
        routes = sorted(n[:-4] for n in os.listdir(GOLDEN) if n.endswith(".glr"))
        played = []
        for width in ("sse2", "AVX", "avx2", "avx-512"):
            os.environ["GLOWMITES_LIGHTING"] = width
            try:
                for route in routes:
                    done = timedemo(PROGRAMS["mouse"], os.path.join(GOLDEN, route + ".glr"))
                    err = done.stderr.decode()
                    if "is not a width this processor has" in err:
                        break
                    self.assertIn("the lighting is drawn %s wide" % width, err)
                    with open(os.path.join(GOLDEN, route + ".hashes")) as f:
                        golden = re.search(r"frames ([0-9a-f]{16})", f.readline()).group(1)
                    summary = re.search(SUMMARY.pattern, err, re.M)
                    self.assertEqual((done.returncode, summary and summary.group(4)), (0, golden),
                                     "%s at %s: %s" % (route, width, err))
                else:
                    played.append(width)
            finally:
                del os.environ["GLOWMITES_LIGHTING"]
        self.assertIn("sse2", played)  # every x86-64 processor has it

    def test_a_width_that_is_no_width_is_one_line_and_the_widest_is_used(self):
        os.environ["GLOWMITES_LIGHTING"] = "mmx"
        try:
            done = timedemo(PROGRAMS["mouse"], os.path.join(GOLDEN, "route_6_4.glr"))
        finally:
            del os.environ["GLOWMITES_LIGHTING"]
        err = done.stderr.decode()
        self.assertEqual(done.returncode, 0, err)
        self.assertIn("GLOWMITES_LIGHTING=mmx is not a width this processor has", err)
        self.assertNotIn(b"width", done.stdout)  # the console is the game's own


class RecordAndReplay(XvfbTest):
    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="glowmites-replay-")

    def tearDown(self):
        super().tearDown()
        shutil.rmtree(self.work, ignore_errors=True)

    def hold_s(self, game, shots):
        """Holds S until at least `shots` more screenshots exist."""
        sss = os.path.join(game.cwd, "sss")
        count = lambda: len(os.listdir(sss)) if os.path.isdir(sss) else 0
        before = count()
        self.x.xdotool("keydown", "s")
        self.assertTrue(wait_until(lambda: count() >= before + shots), game.stderr())
        self.x.xdotool("keyup", "s")

    def check_replay(self, program, game, record):
        """Replays record headless twice and compares with the shots."""
        runs = []
        for n in range(2):
            frames = os.path.join(self.work, "frames%d" % n)
            done = timedemo(program, record, frames)
            err = done.stderr.decode()
            self.assertEqual(done.returncode, 0, err)
            summary = [line for line in err.splitlines() if line.startswith("timedemo")]
            self.assertEqual(len(summary), 1, err)
            match = SUMMARY.match(summary[0])
            self.assertIsNotNone(match, summary[0])
            runs.append(match.groups())
        self.assertEqual(runs[0], runs[1])
        header, passes = replays.read_replay(record)
        self.assertEqual(int(runs[0][1]), len(passes))
        self.assertEqual(int(runs[0][2]), sum(p["ticks"] for p in passes))

        # The k-th pass with S held saved shot k, the view of its frame.
        self.assertEqual(replays.shots_against_frames(os.path.join(game.cwd, "sss"),
                                                      os.path.join(self.work, "frames0"), passes), [])
        return header, passes

    def test_a_mouse_game_with_a_death_replays_to_the_same_frames(self):
        record = os.path.join(self.work, "mouse.glr")
        game = Game(PROGRAMS["mouse"], self.x.env(), data_dir=DATA, args=["--record", record])
        self.games.append(game)
        x = self.x
        x.xdotool("mousemove", "320", "240")
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
        # Line Allegro's pointer up with the X pointer (the level start moved it).
        x.xdotool("mousemove", "0", "0")
        x.xdotool("mousemove", "639", "479")
        x.xdotool("mousemove", "400", "140")
        time.sleep(1.0)
        self.hold_s(game, 3)
        x.xdotool("mousedown", "1")   # a brighter light, which costs stamina
        time.sleep(0.5)
        x.xdotool("mouseup", "1")
        x.xdotool("mousedown", "3")   # the light off
        time.sleep(0.5)
        x.xdotool("mouseup", "3")
        # Down into the cave's floor (level row 58 and below): the glowmite
        # bursts and the level starts again 48 ticks later.
        x.xdotool("mousemove", "120", "470")
        self.assertTrue(game.wait_for_output("RESTARTING LEVEL 1"), game.stdout() + game.stderr())
        self.hold_s(game, 3)
        x.xdotool("mousemove", "0", "0")
        x.xdotool("mousemove", "639", "479")
        x.xdotool("mousemove", "300", "160")
        time.sleep(0.5)
        self.hold_s(game, 2)
        self.assertEqual(press_escape(x, game), 0, game.stderr())

        header, passes = self.check_replay(PROGRAMS["mouse"], game, record)
        self.assertEqual((header["version"], header["program"], header["start_level"]), (2, 1, 1))
        self.assertFalse(header["cut_short"])
        # The game files the frames depend on: the pictures and the font,
        # not the music and sounds.
        pictures = sorted(n for n in os.listdir(DATA) if n.endswith(".bmp"))
        self.assertEqual(sorted(header["files"]), pictures)
        for name in ("level1_b.bmp", "font.bmp"):
            self.assertEqual(header["files"][name][0], os.path.getsize(os.path.join(DATA, name)), name)
        # Inputs only: a few bytes per tick.
        ticks = sum(p["ticks"] for p in passes)
        self.assertLess(os.path.getsize(record), header["first_pass"] + 6 * len(passes) + 5 * ticks + 10)
        self.assertEqual([n for n in os.listdir(self.work) if n.startswith(".")], [],
                         "nothing is left beside the recording")

        # The same replay in the game's window, at the game's pace.
        window_frames = os.path.join(self.work, "window")
        replayed = Game(PROGRAMS["mouse"], self.x.env(), data_dir=DATA,
                        args=["--replay", record, "--frames", window_frames])
        self.games.append(replayed)
        self.assertIsNotNone(replayed.wait_exit(DEADLINE * 2), "the windowed replay did not end")
        self.assertEqual(replayed.proc.returncode, 0, replayed.stderr())
        self.assertIn("has ended", replayed.stderr())
        names = sorted(os.listdir(window_frames))
        self.assertEqual(names, sorted(os.listdir(os.path.join(self.work, "frames0"))))
        _, mismatch, errors = filecmp.cmpfiles(window_frames, os.path.join(self.work, "frames0"),
                                               names, shallow=False)
        self.assertEqual((mismatch, errors), ([], []))

    def test_a_camera_game_replays_to_the_same_frames(self):
        # A bright spot that walks across the camera's view, then stays.
        pictures = os.path.join(self.work, "pictures")
        os.mkdir(pictures)
        for i in range(20):
            cx, cy = 30 + 5 * i, 60

            def colour(x, y, cx=cx, cy=cy):
                d = abs(x - cx) + abs(y - cy)
                return (255, 255, 255) if d <= 2 else (200, 190, 150) if d <= 4 else (10, 10, 10)
            write_bmp(os.path.join(pictures, "spot%03d.bmp" % i), 160, 120, colour)
        record = os.path.join(self.work, "camera.glr")
        game = Game(PROGRAMS["camera"], self.x.env(), data_dir=DATA,
                    args=["--record", record, "--camera-source", os.path.join(pictures, "spot%03d.bmp")])
        self.games.append(game)
        self.x.xdotool("mousemove", "320", "240")
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
        self.hold_s(game, 4)
        time.sleep(0.5)
        self.hold_s(game, 4)
        self.assertTrue(wait_until(lambda: "has no more pictures" in game.stderr()), game.stderr())
        self.hold_s(game, 2)
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())

        header, passes = self.check_replay(PROGRAMS["camera"], game, record)
        self.assertEqual(header["program"], 0)
        self.assertTrue(any(p["keys"] & replays.PICTURE for p in passes))


    def record_a_while(self, record, run_as=(), seconds=2.0):
        """Starts the mouse program recording into record, in a window, and
        moves the pointer about for a while; the game."""
        game = Game(PROGRAMS["mouse"], self.x.env(), data_dir=DATA, args=["--window", "--record", record],
                    run_as=run_as)
        self.games.append(game)
        self.x.xdotool("mousemove", "320", "240")
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for x, y in (("200", "100"), ("420", "300")):
                self.x.xdotool("mousemove", x, y)
                time.sleep(0.1)
        return game

    def test_a_killed_recording_plays_its_whole_passes(self):
        record = os.path.join(self.work, "k.glr")
        game = self.record_a_while(record)
        game.kill()  # SIGKILL: nothing of the game's own ending runs
        header, passes = replays.read_replay(record)
        self.assertTrue(header["cut_short"])
        self.assertGreater(len(passes), 0)
        self.assertEqual([n for n in os.listdir(self.work) if n.startswith(".")], [])
        done = timedemo(PROGRAMS["mouse"], record)
        err = done.stderr.decode()
        self.assertEqual(done.returncode, 0, err)
        self.assertEqual(err.count("it was cut short"), 1, err)
        self.assertIn("the replay %s ends early, after %d whole passes without its end: it was cut short"
                      % (record, len(passes)), err)
        self.assertIn("timedemo %s: %d passes," % (record, len(passes)), err)

    def test_a_recording_that_cannot_be_written_on_ends_with_status_3(self):
        # The largest file the game may write stands for a full disk.  It
        # bounds the console's files too, which stay far below it.
        record = os.path.join(self.work, "k.glr")
        limit = [sys.executable, "-c",
                 "import os, resource, signal, sys\n"
                 "signal.signal(signal.SIGXFSZ, signal.SIG_IGN)\n"
                 "resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))\n"
                 "os.execv(sys.argv[1], sys.argv[1:])\n"]
        game = self.record_a_while(record, run_as=limit, seconds=0)
        self.assertTrue(wait_until(lambda: "cannot write the replay" in game.stderr(), game=game),
                        game.stderr())
        time.sleep(0.5)  # the game goes on
        self.assertEqual(press_escape(self.x, game), 3, game.stderr())
        self.assertEqual(game.stderr().count("cannot write the replay %s: File too large; "
                                             "the recording stops here (the game goes on)\n" % record), 1,
                         game.stderr())
        header, passes = replays.read_replay(record)
        self.assertTrue(header["cut_short"])
        self.assertEqual(timedemo(PROGRAMS["mouse"], record).returncode, 0)

    def test_a_recording_through_a_link_replaces_the_file_it_names_and_keeps_the_link(self):
        # (where the link is made, what it names).  /proc/self/fd/1 is the
        # game's standard output, here a file: /dev/stdout, in a /dev of its
        # own in a private mount namespace, where only root may make it.
        replay_to = os.path.join(self.work, "replays")
        os.mkdir(replay_to)
        cases = [(self.work, os.path.join("replays", "old.glr")),
                 (self.work, "/proc/self/fd/1"),
                 ("/dev", "/proc/self/fd/1")]
        for folder, names in cases:
            with self.subTest(folder=folder, names=names):
                if folder == "/dev" and not mount_namespace_allowed():
                    self.skipTest("a /dev of its own needs a private mount namespace, which only root may make "
                                  "(and a container may not allow)")
                target = os.path.join(replay_to, "old.glr")
                with open(target, "wb") as f:
                    f.write(replays.replay_bytes(1, [(0, 1)]))
                link = os.path.join(folder, "link.glr" if folder == self.work else "stdout")
                if folder == self.work and os.path.lexists(link):
                    os.remove(link)
                # The link made, the game run, and the link still a link.
                script = 'ln -s "$0" "$1" || exit; link=$1; shift; "$@"; s=$?; [ -L "$link" ] || s=99; exit $s'
                make_link = ["sh", "-c", script, names, link]
                if folder == "/dev":
                    make_link = ["unshare", "-m", "--propagation", "private", "sh", "-c",
                                 "mount -t tmpfs tmpfs /dev || exit; " + script, names, link]
                console = open(target, "ab") if names.startswith("/proc") else None
                game = Game(PROGRAMS["mouse"], self.x.env(), data_dir=DATA, run_as=make_link,
                            args=["--window", "--no-sound", "--record", link, "--force"],
                            popen={"stdout": console} if console else None)
                self.games.append(game)
                self.x.xdotool("mousemove", "100", "100")
                old = os.stat(target).st_ino
                # The recording replaces the file at its first pass.
                self.assertTrue(wait_until(lambda: os.stat(target).st_ino != old, game=game), game.stderr())
                status = press_escape(self.x, game, at=(100, 100))
                if console:
                    console.close()
                self.assertEqual(status, 0, game.stderr())
                header, passes = replays.read_replay(target)
                self.assertFalse(header["cut_short"])
                self.assertGreater(len(passes), 0)
                self.assertEqual(os.listdir(replay_to), ["old.glr"])


def mount_namespace_allowed():
    """Whether this process may mount a tmpfs in a private mount namespace."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return False
    done = subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c", "mount -t tmpfs tmpfs /mnt"],
                          capture_output=True, timeout=DEADLINE)
    return done.returncode == 0


def without_display():
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    return env


class BadReplays(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="glowmites-badreplay-")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_bad_replays_are_one_line_and_status_2(self):
        work = self.work
        good = {1: replays.replay_bytes(1, [(0, 1), (1, 2), (0, 0)]),
                0: replays.replay_bytes(0, [(0, 1), (0, 3)])}
        fifo = os.path.join(work, "fifo.glr")
        os.mkfifo(fifo)
        cases = []
        for program, name in ((1, "mouse"), (0, "camera")):
            data = good[program]
            other = PROGRAMS["camera" if program == 1 else "mouse"]
            mine = PROGRAMS[name]
            cases += [
                (mine, None, "missing"),
                (mine, b"", "not a glowmites replay"),
                (mine, data[:5], "truncated"),
                (mine, data[:20], "truncated: the file ends before its first whole pass"),
                (mine, data[:24], "truncated"),
                (mine, b"BM" + b"\0" * 60, "not a glowmites replay"),
                (mine, data[:8] + struct.pack("<H", 3) + data[10:], "newer glowmites"),
                (mine, data + b"x", "damaged"),
                (mine, data[:20] + b"Q" + data[21:], "damaged"),
                (mine, data[:22] + b"\x1f" + data[23:], "damaged: a pass of 31 ticks"),
                (mine, fifo, "it is a FIFO, not a file"),
                (mine, work, "it is a folder, not a file"),
                (mine, "/proc/self/cmdline", "not a glowmites replay"),
                (other, data, "recorded by glowmites-" + name),
            ]
        for n, (program, data, said) in enumerate(cases):
            path = os.path.join(work, "replay%02d.glr" % n)
            if isinstance(data, str):
                path = data
            elif data is not None:
                with open(path, "wb") as f:
                    f.write(data)
            for extra in ([], ["--timedemo"]):
                with self.subTest(case=n, program=os.path.basename(program), said=said, extra=extra):
                    done = subprocess.run([program, "--replay", path, *extra], env=without_display(),
                                          capture_output=True, timeout=DEADLINE)
                    err = done.stderr.decode()
                    self.assertEqual(done.returncode, 2, err)
                    self.assertEqual(done.stdout, b"")
                    self.assertEqual(err.count("\n"), 1, err)
                    self.assertIn(path, err)
                    self.assertIn(said, err)
        # The good ones play.
        for program, name in ((1, "mouse"), (0, "camera")):
            path = os.path.join(work, name + ".glr")
            with open(path, "wb") as f:
                f.write(good[program])
            done = timedemo(PROGRAMS[name], path)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertRegex(done.stderr.decode(), r"timedemo .*: \d+ passes")
            self.assertNotIn("cut short", done.stderr.decode())

    def test_a_replay_cut_short_plays_its_whole_passes_and_says_so(self):
        mouse = replays.replay_bytes(1, [(0, 1), (1, 2), (0, 0)])
        camera = replays.replay_bytes(0, [(0, 1), (0, 3)])
        # (program, bytes, whole passes): cut inside a pass, before the end,
        # inside the end.
        cases = [("mouse", mouse[:35], 1), ("mouse", mouse[:-9], 3), ("mouse", mouse[:-1], 3),
                 ("camera", camera[:27], 1), ("camera", camera[:30], 1), ("camera", camera[:-4], 2)]
        for n, (name, data, whole) in enumerate(cases):
            with self.subTest(case=n, program=name):
                path = os.path.join(self.work, "cut%d.glr" % n)
                with open(path, "wb") as f:
                    f.write(data)
                done = timedemo(PROGRAMS[name], path)
                err = done.stderr.decode()
                self.assertEqual(done.returncode, 0, err)
                self.assertEqual(err.count("cut short"), 1, err)
                self.assertIn("glowmites-%s: the replay %s ends early, after %d whole passes without its end: "
                              "it was cut short\n" % (name, path, whole), err)
                self.assertIn("timedemo %s: %d passes," % (path, whole), err)

    def test_recording_into_a_folder_that_cannot_be_written_is_refused(self):
        done = subprocess.run([PROGRAMS["mouse"], "--record", "/nonexistent/folder/game.glr"], env=without_display(),
                              capture_output=True, timeout=DEADLINE)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(done.stdout, b"")
        self.assertIn(b"cannot record into /nonexistent/folder/game.glr", done.stderr)

    def test_a_recording_replaces_nothing_but_a_replay_unless_forced_and_never_what_is_no_file(self):
        notes = os.path.join(self.work, "notes.txt")
        folder = os.path.join(self.work, "folder")
        fifo = os.path.join(self.work, "fifo")
        os.mkdir(folder)
        os.mkfifo(fifo)
        # (options, exit status, what standard error says).  Without a
        # display the game cannot start: a recording it was allowed to make
        # never replaces the file.
        cases = [
            (["--record", notes], 2, "it is not a glowmites replay, and would be lost (--force replaces it)"),
            (["--record", notes, "--force"], 1, "no display"),
            (["--record", "/dev/full"], 2, "it is a device, not a file"),
            (["--record", folder, "--force"], 2, "it is a folder, not a file"),
            (["--record", fifo, "--force"], 2, "it is a FIFO, not a file"),
            (["--force"], 2, "--force replaces the file a recording goes into"),
        ]
        for args, status, said in cases:
            with self.subTest(args=args):
                with open(notes, "w") as f:
                    f.write("my notes\n")
                done = subprocess.run([PROGRAMS["mouse"], *args], env=without_display(), capture_output=True,
                                      timeout=DEADLINE)
                err = done.stderr.decode()
                self.assertEqual(done.returncode, status, err)
                self.assertIn(said, err)
                if status == 2:
                    self.assertEqual(done.stdout, b"")
                    self.assertEqual(err.count("\n"), 1, err)
                with open(notes) as f:
                    self.assertEqual(f.read(), "my notes\n")
                self.assertEqual(sorted(os.listdir(self.work)), ["fifo", "folder", "notes.txt"])

    def test_what_is_no_file_at_the_end_of_a_link_is_refused_forced_or_not(self):
        folder = os.path.join(self.work, "folder")
        fifo = os.path.join(self.work, "fifo")
        notes = os.path.join(self.work, "notes.txt")
        os.mkdir(folder)
        os.mkfifo(fifo)
        with open(notes, "w") as f:
            f.write("my notes\n")
        link = os.path.join(self.work, "link.glr")
        cases = [("/dev/full", "it is a device, not a file"),
                 (folder, "it is a folder, not a file"),
                 (fifo, "it is a FIFO, not a file"),
                 (link, "its symbolic links go round in a circle")]
        for names, said in cases:
            for force in ([], ["--force"]):
                with self.subTest(names=names, force=force):
                    if os.path.lexists(link):
                        os.remove(link)
                    os.symlink(names, link)
                    done = subprocess.run([PROGRAMS["mouse"], "--record", link, *force], env=without_display(),
                                          capture_output=True, timeout=DEADLINE)
                    err = done.stderr.decode()
                    self.assertEqual(done.returncode, 2, err)
                    self.assertEqual(err, "glowmites-mouse: cannot record into %s: %s\n" % (link, said))
                    self.assertTrue(os.path.islink(link))
        os.remove(link)
        # Through a link, a file that is not a replay is kept unless forced.
        os.symlink(notes, link)
        done = subprocess.run([PROGRAMS["mouse"], "--record", link], env=without_display(), capture_output=True,
                              timeout=DEADLINE)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn(b"it is not a glowmites replay", done.stderr)
        self.assertEqual(sorted(os.listdir(self.work)), ["fifo", "folder", "link.glr", "notes.txt"])


class OtherGameFiles(unittest.TestCase):
    """The golden route from level 1 to 2, given the fingerprint of the game's
    files, played on those files and on a copy with one byte of one sprite's
    relief picture changed."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="glowmites-otherfiles-")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_a_replay_played_on_other_game_files_says_which(self):
        with open(os.path.join(GOLDEN, "route_1_2.glr"), "rb") as f:
            route = f.read()
        with open(os.path.join(GOLDEN, "route_1_2.hashes")) as f:
            golden_frames = re.search(r"frames ([0-9a-f]{16})", f.readline()).group(1)
        pictures = [n for n in os.listdir(DATA) if n.endswith(".bmp")]
        record = os.path.join(self.work, "route_1_2.glr")
        with open(record, "wb") as f:
            f.write(replays.with_files(route, replays.fingerprint(DATA, pictures)))
        other = os.path.join(self.work, "data")
        shutil.copytree(DATA, other)
        with open(os.path.join(other, "sprite_b.bmp"), "r+b") as f:
            # The red byte (the relief's) of the middle of its first 24x20 frame.
            f.seek(54 + 576 * 10 + 3 * 12 + 2)
            byte = f.read(1)[0]
            f.seek(-1, os.SEEK_CUR)
            f.write(bytes((byte ^ 0x40,)))
        differs = "glowmites-mouse: the replay %s was recorded with other game files: sprite_b.bmp differs\n" % record

        # (data folder, --check-data, exit status, said, frames as recorded)
        cases = [(DATA, False, 0, None, True), (DATA, True, 0, None, True),
                 (other, False, 0, differs, False), (other, True, 4, differs, None)]
        for data, check, status, said, same in cases:
            with self.subTest(data=data, check=check):
                done = timedemo(PROGRAMS["mouse"], record, extra=["--data", data] + (["--check-data"] if check else []))
                err = done.stderr.decode()
                self.assertEqual(done.returncode, status, err)
                self.assertEqual(err.count("other game files"), 1 if said else 0, err)
                if said:
                    self.assertIn(said, err)
                summary = [SUMMARY.match(line) for line in err.splitlines() if line.startswith("timedemo")]
                if same is None:
                    self.assertEqual(summary, [], "not played")
                else:
                    self.assertEqual(len(summary), 1, err)
                    self.assertEqual(summary[0].group(4) == golden_frames, same, err)

        # A file missing, and a replay that names no files at all.
        os.remove(os.path.join(other, "font.bmp"))
        done = timedemo(PROGRAMS["mouse"], record, extra=["--data", other, "--check-data"])
        self.assertEqual(done.returncode, 4, done.stderr)
        self.assertIn(b"other game files: font.bmp is missing, sprite_b.bmp differs\n", done.stderr)
        done = timedemo(PROGRAMS["mouse"], os.path.join(GOLDEN, "route_1_2.glr"),
                        extra=["--data", other, "--check-data"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"does not say which game files it was recorded with", done.stderr)


def empty_passes(path, count):
    """A mouse replay of count passes that ran no tick."""
    with open(path, "wb") as f:
        f.write(b"GLOWRPLY" + struct.pack("<HBBII", 1, 1, 1, 12345, 0))
        chunk = b"P\0\0\0\0\0" * 100000
        for _ in range(count // 100000):
            f.write(chunk)
        f.write(b"E" + struct.pack("<II", count // 100000 * 100000, 0))


def run_measured(args, interrupt_after=None):
    """Runs a program without a display; (exit status as subprocess gives it,
    standard error, its largest resident size in MB).  interrupt_after: SIGINT
    once it ran that long."""
    proc = subprocess.Popen(args, env=without_display(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    ready, _, _ = select.select([proc.stderr], [], [], interrupt_after if interrupt_after else DEADLINE * 3)
    if not ready:
        os.kill(proc.pid, signal.SIGINT)
    err = proc.stderr.read().decode()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode, err, usage.ru_maxrss // 1024


class LongReplays(XvfbTest):
    """Replays far longer than any game: memory stays that of one pass, and a
    signal or Escape ends them."""

    MOST_MB = 160  # a timedemo of the longest level needs some 70 MB

    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="glowmites-longreplay-")

    def tearDown(self):
        super().tearDown()
        shutil.rmtree(self.work, ignore_errors=True)

    def test_a_pass_claiming_200_million_ticks_is_refused_at_once(self):
        path = os.path.join(self.work, "ticks.glr")
        with open(path, "wb") as f:
            f.write(b"GLOWRPLY" + struct.pack("<HBBII", 1, 0, 1, 12345, 0) + b"P\0" + struct.pack("<I", 200000000))
            f.truncate(26 + 200000000)  # sparse: the ticks (all zero) take no disk
            f.seek(26 + 200000000)
            f.write(b"E" + struct.pack("<II", 1, 200000000))
        status, err, most = run_measured([PROGRAMS["camera"], "--replay", path, "--timedemo"])
        self.assertEqual(status, 2, err)
        self.assertIn("damaged: a pass of 200000000 ticks (at most 30) at byte 22", err)
        self.assertLess(most, self.MOST_MB)

    def test_millions_of_passes_play_in_little_memory_and_end_on_a_signal_or_escape(self):
        path = os.path.join(self.work, "passes.glr")
        empty_passes(path, 5000000)  # 30 MB
        status, err, most = run_measured([PROGRAMS["mouse"], "--data", DATA, "--replay", path, "--timedemo"],
                                         interrupt_after=3.0)
        # Ended by SIGINT, in order.
        self.assertEqual(status, 128 + signal.SIGINT, err)
        self.assertLess(most, self.MOST_MB)

        game = Game(PROGRAMS["mouse"], self.x.env(), data_dir=DATA, args=["--window", "--replay", path])
        self.games.append(game)
        self.assertTrue(game.wait_for_output(" OK!\nDONE!\n"), game.stdout() + game.stderr())
        time.sleep(0.5)
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())
        self.assertNotIn("has ended", game.stderr())


if __name__ == "__main__":
    unittest.main()
