"""The browser build (scripts/web.sh), run by node: the programs, built as
WebAssembly, read the real files (NODERAWFS) and play replays with the
timedemo as the Linux programs do.  The mouse program plays every golden
route's replay (tests/game/golden, never renewed here) to the passes, ticks
and frame hash the Linux build recorded, printing the Linux program's
console lines; the camera program plays a camera replay to the Linux camera
program's frames, and refuses the golden routes (recorded by the mouse
program) with the Linux program's words and status."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

from tests.support import replays
from tests.support.harness import DEADLINE
from tests.support.paths import BIN, DATA, LINUX_BIN

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game", "golden")
NODE = os.environ.get("GLOW_NODE") or "node"
SUMMARY = re.compile(r"^timedemo .*: (\d+) passes, (\d+) ticks, [0-9.]+ s, ([0-9.]+) us per pass "
                     r"\(99th percentile [0-9.]+ us\), frames ([0-9a-f]{16})$", re.M)
ROUTES = sorted(n[:-4] for n in os.listdir(GOLDEN) if n.endswith(".glr"))


def timedemo(name, record, web):
    """The timedemo of a replay by glowmites-NAME: the web program in node,
    or the Linux one."""
    if web:
        # Debian's Emscripten with node 20: the .wasm is read from its file,
        # not fetched.
        program = [NODE, "--no-experimental-fetch", os.path.join(BIN, "glowmites-%s.js" % name)]
    else:
        program = [os.path.join(LINUX_BIN, "glowmites-" + name)]
    env = dict(os.environ)
    env.pop("DISPLAY", None)  # the timedemo needs no display
    return subprocess.run(program + ["--data", DATA, "--replay", record, "--timedemo"], env=env,
                          capture_output=True, timeout=DEADLINE * 20)


def in_parallel(calls):
    """The results of calls (functions of nothing), run a few at a time."""
    with ThreadPoolExecutor(max_workers=max(2, min(6, os.cpu_count() or 2))) as pool:
        return list(pool.map(lambda call: call(), calls))


def golden_header(route):
    """(passes, ticks, frames hash) the Linux build recorded for a route."""
    with open(os.path.join(GOLDEN, route + ".hashes")) as f:
        first = f.readline()
    return re.search(r"(\d+) passes, (\d+) ticks, frames ([0-9a-f]{16})", first).groups()


def summary_of(test, what, done):
    """(passes, ticks, frames, us per pass) of a timedemo that succeeded."""
    err = done.stderr.decode(errors="replace")
    test.assertEqual(done.returncode, 0, "%s: %s" % (what, err))
    match = SUMMARY.search(err)
    test.assertIsNotNone(match, "%s: %s" % (what, err))
    passes, ticks, us, frames = match.groups()
    return (passes, ticks, frames), us


class GoldenRoutes(unittest.TestCase):
    def test_the_mouse_program_plays_every_golden_route_to_the_linux_frames_in_node(self):
        self.assertGreater(len(ROUTES), 0)
        calls = [lambda r=r, web=web: timedemo("mouse", os.path.join(GOLDEN, r + ".glr"), web)
                 for r in ROUTES for web in (True, False)]
        done = in_parallel(calls)
        table = []
        for i, route in enumerate(ROUTES):
            on_web, on_linux = done[2 * i], done[2 * i + 1]
            web, web_us = summary_of(self, "web " + route, on_web)
            linux, linux_us = summary_of(self, "Linux " + route, on_linux)
            self.assertEqual(on_web.stdout, on_linux.stdout, route)  # the same console lines
            table.append((route, golden_header(route), web, linux_us, web_us))
        print("\nroute       Linux (golden)                 web in node                    us/pass Linux, node",
              file=sys.stderr)
        for route, golden, web, linux_us, web_us in table:
            print("%-11s %5s passes %s   %5s passes %s   %s, %s" % (route, golden[0], golden[2], web[0], web[2],
                                                                    linux_us, web_us), file=sys.stderr)
        for route, golden, web, _, _ in table:
            self.assertEqual(web, golden, route)


class CameraProgram(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="glowmites-web-")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_the_camera_program_plays_a_camera_replay_to_the_linux_frames_in_node(self):
        # Level 1 watched for 20 s of ticks, some passes of two or three
        # ticks, A and Y held a while.
        passes = [(0, 1)] * 200 + [(0, 2), (0, 3)] * 50 + [(replays.KEY_A, 1)] * 60 + [(replays.KEY_Y, 1)] * 60
        record = os.path.join(self.work, "camera.glr")
        with open(record, "wb") as f:
            f.write(replays.replay_bytes(0, passes))
        on_web, on_linux = in_parallel([lambda: timedemo("camera", record, True),
                                        lambda: timedemo("camera", record, False)])
        web, _ = summary_of(self, "web", on_web)
        linux, _ = summary_of(self, "Linux", on_linux)
        self.assertEqual(web, linux)
        self.assertEqual(int(web[0]), len(passes))
        self.assertEqual(on_web.stdout, on_linux.stdout)

    def test_the_camera_program_refuses_a_mouse_replay_as_on_linux(self):
        record = os.path.join(GOLDEN, ROUTES[0] + ".glr")
        on_web, on_linux = in_parallel([lambda: timedemo("camera", record, True),
                                        lambda: timedemo("camera", record, False)])
        self.assertNotEqual(on_linux.returncode, 0)
        self.assertEqual((on_web.returncode, on_web.stdout, on_web.stderr),
                         (on_linux.returncode, on_linux.stdout, on_linux.stderr))


if __name__ == "__main__":
    unittest.main()
