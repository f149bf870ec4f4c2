"""The site of the browser build (build-web/site, scripts/web.sh) in Debian's
Chromium, headless, driven by Playwright (page.js) and served from
127.0.0.1 only: a program's page starts on a click with the game's designed
console lines in its console panel, nothing on its messages panel, no error
in the browser's console and no request leaving the page's origin; the
music is heard (a tap before the page's sound output); Escape ends the game
and the page offers to play again; the M key's setting survives a reload
(the browser's storage); a game recorded in the page holds Playwright's
pointer as the game saw it, and its screenshots (S held) are the views of
the frames the Linux build replays of it; on the camera page Chromium's
fake camera's disc shows mirrored in the preview, and the candle finder
steers the glowmite to each place the discs move to; the golden routes'
timedemo, played in the page, gives the Linux build's frames."""

import base64
import functools
import io
import shutil
import tempfile
import http.server
import json
import os
import re
import subprocess
import threading
import unittest
import zipfile

from tests.support import replays
from tests.support.png import read_png_bytes
from tests.support.harness import DEADLINE, LEVEL_ONE_WITH_FILES, STARTUP, STARTUP_NO_SOUND
from tests.support.paths import BIN, DATA, LINUX_BIN

SITE = os.path.join(BIN, "site")
PAGE_DRIVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page.js")
PLAYWRIGHT = os.environ.get("GLOW_PLAYWRIGHT") or os.path.join(BIN, "node", "node_modules", "playwright-core")
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game", "golden")
NODE = os.environ.get("GLOW_NODE") or "node"
SETTINGS = "/home/web_user/.config/glowmites/glowmites.conf"
# Where the page's game keeps its shots: the player's data folder (there is
# no pictures folder in the page).
SHOTS = "/home/web_user/.local/share/glowmites/sss"


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Site:
    """The site served on 127.0.0.1, on a free port, while the tests run."""

    def __init__(self):
        handler = functools.partial(Quiet, directory=SITE)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, page):
        return "http://127.0.0.1:%d/%s" % (self.server.server_address[1], page)

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def drive(site, page, steps, browser_args=()):
    """What page.js saw on the page, after its steps (Chromium started with
    browser_args too)."""
    done = subprocess.run([NODE, PAGE_DRIVER, PLAYWRIGHT, site.url(page), json.dumps(steps),
                           json.dumps(list(browser_args))],
                          capture_output=True, timeout=DEADLINE * 20)
    if done.returncode != 0:
        raise AssertionError("page.js failed: %s" % done.stderr.decode(errors="replace"))
    return json.loads(done.stdout.decode().strip().splitlines()[-1])


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = Site()

    @classmethod
    def tearDownClass(cls):
        cls.site.close()

    def setUp(self):
        # A folder of the test's own for what it writes and compares.
        self.work = tempfile.mkdtemp(prefix="glowmites-page-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def assertCleanPage(self, seen):
        self.assertEqual(seen["errors"], [])
        self.assertEqual(seen["outside"], [])


class Start(PageTest):
    def test_each_page_starts_on_a_click_with_the_designed_console_and_music_heard(self):
        for page in ("mouse.html", "camera.html"):
            seen = drive(self.site, page, [{"do": "start"}, {"do": "level", "ms": 2500}])
            self.assertCleanPage(seen)
            self.assertIn(seen["stdout"], (STARTUP + LEVEL_ONE_WITH_FILES, STARTUP_NO_SOUND + LEVEL_ONE_WITH_FILES),
                          page)
            self.assertTrue(seen["stdout"].startswith(STARTUP), page + ": no sound in the page")
            self.assertGreater(seen["results"][1], 0.01, page + ": the music is not heard")
            # The camera program without a camera (the page has none yet):
            # said once, and it plays on.
            self.assertEqual(seen["stderr"], "" if page == "mouse.html" else
                             "no camera could be opened (camera 0): the game goes on without the candle\n", page)

    def test_escape_ends_the_game_and_the_page_offers_to_play_again(self):
        seen = drive(self.site, "mouse.html", [{"do": "start"}, {"do": "key", "key": "Escape", "ms": 300},
                                               {"do": "ended"}])
        self.assertCleanPage(seen)
        self.assertRegex(seen["button"] or "", "play again")


class Volume(PageTest):
    def test_the_volume_option_scales_what_is_heard_and_zero_is_silent(self):
        # The level one music's loudest sample over its first 2.5 s, at
        # three volumes: halved at 50 (within what the start's moment and
        # the mixer's rounding move), nothing at 0.
        loudest = {}
        for volume in (100, 50, 0):
            seen = drive(self.site, "mouse.html?volume=%d" % volume, [{"do": "start"}, {"do": "level", "ms": 2500}])
            self.assertCleanPage(seen)
            self.assertEqual(seen["stdout"], STARTUP + LEVEL_ONE_WITH_FILES, volume)
            loudest[volume] = seen["results"][1]
        print("the loudest sample by volume: %s" % loudest)
        self.assertGreater(loudest[100], 0.01, loudest)
        self.assertTrue(0.4 <= loudest[50] / loudest[100] <= 0.6, loudest)
        self.assertLess(loudest[0], 0.001, loudest)


class Storage(PageTest):
    def test_the_music_muted_with_m_stays_muted_after_a_reload(self):
        seen = drive(self.site, "mouse.html", [
            {"do": "start"}, {"do": "key", "key": "m", "ms": 300}, {"do": "wait", "ms": 2500},
            {"do": "read", "path": SETTINGS}, {"do": "reload"}, {"do": "start"}, {"do": "read", "path": SETTINGS},
            {"do": "level", "ms": 1500}])
        self.assertCleanPage(seen)
        before, after, loudest = seen["results"][3], seen["results"][6], seen["results"][7]
        self.assertIsNotNone(before, "no settings file was written")
        self.assertRegex(before, r"(?m)^mute\s*=\s*yes")
        self.assertEqual(after, before)
        self.assertLess(loudest, 0.01, "the music plays after the reload")


class Recording(PageTest):
    def test_a_game_recorded_in_the_page_downloads_with_its_shots_which_are_the_linux_replays_views(self):
        record = "/home/web_user/played.glr"
        recording = '#files a.file[data-path="%s"]' % record
        # In a window the canvas is the frame at one whole scale: its pixel
        # x is the game's x * scale / 4 (the game's pointer is in 640x480).
        seen = drive(self.site, "mouse.html?window&record=" + record, [
            {"do": "start"}, {"do": "move", "x": 100, "y": 100}, {"do": "wait", "ms": 500},
            {"do": "move", "x": 300, "y": 250}, {"do": "wait", "ms": 500},
            {"do": "key", "key": "s", "ms": 400}, {"do": "move", "x": 420, "y": 180}, {"do": "wait", "ms": 500},
            {"do": "key", "key": "Escape", "ms": 300}, {"do": "ended"},
            {"do": "bytes", "path": record}, {"do": "folder", "path": SHOTS},
            {"do": "eval", "code": "[canvas.width, canvas.height]"},
            {"do": "download", "click": "#all-shots"}, {"do": "download", "click": recording},
            {"do": "download", "click": '#files a.file[data-path="%s/shot0000.bmp"]' % SHOTS},
            # Nothing lost on a reload: the page lists the same files and
            # gives the same bytes before a new game starts.
            {"do": "files"}, {"do": "reload"}, {"do": "files"}, {"do": "download", "click": recording}])
        self.assertCleanPage(seen)
        played, shots, size = seen["results"][10], seen["results"][11], seen["results"][12]
        zipped, downloaded, first_shot = seen["results"][13:16]
        listed, listed_after_reload, downloaded_after_reload = seen["results"][16], seen["results"][18], \
            seen["results"][19]
        self.assertIsNotNone(played, seen["stderr"])
        self.assertEqual((downloaded["name"], downloaded["base64"]), ("played.glr", played))
        self.assertEqual(downloaded_after_reload, downloaded)
        self.assertEqual(listed_after_reload, listed)
        self.assertIn(record, listed)
        path = os.path.join(self.work, "played.glr")
        with open(path, "wb") as f:
            f.write(base64.b64decode(downloaded["base64"]))
        scale = size[0] // 160
        self.assertEqual(size, [160 * scale, 120 * scale])
        pointer = replays.read_pointer_path(path)
        self.assertIn((420 * 4 // scale, 180 * 4 // scale, 0), pointer)
        self.assertIn((300 * 4 // scale, 250 * 4 // scale, 0), pointer)

        # The shots as the page's zip gives them, the same bytes as kept
        # with the designed names, against the Linux build's replay of the
        # recording.
        self.assertTrue(shots, seen["stderr"])
        self.assertEqual(zipped["name"], "glowmites-shots.zip")
        folder = os.path.join(self.work, "sss")
        with zipfile.ZipFile(io.BytesIO(base64.b64decode(zipped["base64"]))) as z:
            self.assertIsNone(z.testzip())
            self.assertEqual(sorted(z.namelist()), sorted(shots))
            z.extractall(folder)
        for name, data in shots.items():
            with open(os.path.join(folder, name), "rb") as f:
                self.assertEqual(f.read(), base64.b64decode(data), name)
        self.assertEqual((first_shot["name"], first_shot["base64"]), ("shot0000.bmp", shots["shot0000.bmp"]))
        frames = os.path.join(self.work, "frames")
        done = linux_replay(path, "--frames", frames)
        self.assertEqual(done.returncode, 0, done.stderr)
        _, passes = replays.read_replay(path)
        self.assertEqual(replays.shots_against_frames(folder, frames, passes), [])


def write_disc_video(path, columns, frames_each, radius=8, rows=(60,)):
    """A 160x120 Y4M video for Chromium's fake camera: white discs on a
    black picture, one centred on each camera row of `rows`, all on each of
    `columns` in turn for frames_each pictures (30 a second)."""
    w, h = 160, 120
    with open(path, "wb") as f:
        f.write(b"YUV4MPEG2 W160 H120 F30:1 Ip A1:1 C420jpeg\n")
        for cx in columns:
            luma = bytearray([16] * (w * h))
            for row in rows:
                for y in range(row - radius, row + radius + 1):
                    for x in range(cx - radius, cx + radius + 1):
                        if (x - cx) ** 2 + (y - row) ** 2 <= radius * radius:
                            luma[y * w + x] = 235
            picture = b"FRAME\n" + bytes(luma) + bytes([128] * (w * h // 2))
            f.write(picture * frames_each)


# The frame column of the mirrored preview's grey (the preview brightens a
# dark frame pixel to an even grey) in frame rows 50..70, from the canvas:
# the mean column, or null when there is none.
PREVIEW_COLUMN = """(() => {
  const scale = canvas.width / 160;
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let sum = 0, count = 0;
  for (let y = 50; y <= 70; y++)
    for (let x = 0; x < 160; x++) {
      const at = 4 * ((y * scale + (scale >> 1)) * canvas.width + x * scale + (scale >> 1));
      const r = data[at], g = data[at + 1], b = data[at + 2];
      if (r >= 120 && Math.max(r, g, b) - Math.min(r, g, b) <= 8) { sum += x; count++; }
    }
  return count ? sum / count : null;
})()"""

FAKE_CAMERA = ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"]

# From the canvas, for the steering test's two discs (camera rows 30 and 70,
# radius 4): the frame column of the lower disc's mirrored preview (its even
# grey in frame rows 62..78, the mean column) and the glowmite's (the
# brightest grey pixel between the discs, frame rows 36..64, where the
# preview brightens nothing: its left column), each null when not seen.
SPOT_AND_GLOWMITE = """(() => {
  const scale = canvas.width / 160;
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  const grey = (x, y) => {
    const at = 4 * ((y * scale + (scale >> 1)) * canvas.width + x * scale + (scale >> 1));
    const r = data[at], g = data[at + 1], b = data[at + 2];
    return Math.max(r, g, b) - Math.min(r, g, b) <= 2 ? r : -1;
  };
  let sum = 0, count = 0;
  for (let y = 62; y <= 78; y++)
    for (let x = 0; x < 160; x++)
      if (grey(x, y) >= 120) { sum += x; count++; }
  let brightest = 60, column = null;
  for (let y = 36; y <= 64; y++)
    for (let x = 0; x < 160; x++) {
      const g = grey(x, y);
      if (g > brightest) { brightest = g; column = x; }
    }
  return [count ? sum / count : null, column];
})()"""


def fake_camera_samples(site, video, count, code):
    """The camera page in a window, Chromium's fake camera playing video:
    what it saw, code's value every 250 ms count times after the start
    (results 2, 4, ...)."""
    steps = [{"do": "start"}]
    for _ in range(count):
        steps += [{"do": "wait", "ms": 250}, {"do": "eval", "code": code}]
    return drive(site, "camera.html?window", steps, FAKE_CAMERA + ["--use-file-for-fake-video-capture=" + video])


class Candle(PageTest):
    def test_the_fake_cameras_disc_steers_and_shows_mirrored_where_it_is(self):
        # The disc at camera column 40 for a second and a half, then at 120
        # (the video loops): the preview shows it at frame column 158 - c.
        video = os.path.join(self.work, "disc.y4m")
        write_disc_video(video, (40, 120), 45)
        seen = fake_camera_samples(self.site, video, 16, PREVIEW_COLUMN)
        self.assertCleanPage(seen)
        # The fake camera takes none of the game's settings: said once, and
        # the camera opens (no line that it did not).
        self.assertEqual(seen["stderr"], "camera 0 keeps its own brightness, contrast, hue, saturation: "
                         "the browser's camera does not take the game's\n")
        columns = [c for c in seen["results"][2::2] if c is not None]
        self.assertTrue(any(abs(c - 118) <= 2 for c in columns), columns)
        self.assertTrue(any(abs(c - 38) <= 2 for c in columns), columns)

    def test_the_candle_finder_steers_the_glowmite_to_where_the_fake_cameras_discs_move(self):
        # Two discs one above the other, held 3 s at camera column 98, then
        # at 78 (the video loops): the finder aims at the middle of the box
        # around its flame pixels, frame column 158 - c, row 50 (level row
        # 30, the glowmite's own row at the level's start, so it flies
        # straight across, no stamina spent), between the discs, where no
        # preview brightens it.  At half a pixel a tick the glowmite covers
        # the 20 columns between the two places in under 1.5 s.
        video = os.path.join(self.work, "discs.y4m")
        write_disc_video(video, (98, 78), 90, radius=4, rows=(30, 70))
        seen = fake_camera_samples(self.site, video, 44, SPOT_AND_GLOWMITE)
        self.assertCleanPage(seen)
        samples = seen["results"][2::2]
        # The holds the samples saw: the disc's place and the glowmite's
        # columns while it stayed there.
        holds = []
        for spot, glowmite in samples:
            place = next((p for p in (60, 80) if spot is not None and abs(spot - p) <= 1.5), None)
            if place is None:
                continue
            if not holds or holds[-1][0] != place:
                holds.append((place, []))
            holds[-1][1].append(glowmite)
        self.assertEqual({p for p, _ in holds}, {60, 80}, samples)
        # Each hold that began and ended while sampled (a move of the disc
        # before and after it): the glowmite ends it on the disc's place.
        whole = holds[1:-1]
        self.assertGreaterEqual(len(whole), 2, samples)
        for place, columns in whole:
            self.assertIsNotNone(columns[-1], samples)
            self.assertLessEqual(abs(columns[-1] - place), 2, (place, columns, samples))

    def test_a_refused_camera_says_so_and_the_game_goes_on(self):
        # A camera but no one to allow it: headless Chromium refuses.
        seen = drive(self.site, "camera.html", [{"do": "start"}, {"do": "level", "ms": 1500}],
                     ["--use-fake-device-for-media-stream"])
        self.assertCleanPage(seen)
        self.assertEqual(seen["stdout"], STARTUP + LEVEL_ONE_WITH_FILES)
        self.assertRegex(seen["stderr"], "^camera 0: the browser did not open it \\(NotAllowedError[^\n]*\\)\n"
                         "no camera could be opened \\(camera 0\\): the game goes on without the candle\n$")
        self.assertGreater(seen["results"][1], 0.01, "the game does not go on: no music")


def linux_replay(path, *args):
    """The Linux mouse program's timedemo of a replay (no display)."""
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    return subprocess.run([os.path.join(LINUX_BIN, "glowmites-mouse"), "--data", DATA, "--replay", path,
                           "--timedemo"] + list(args), env=env, capture_output=True, timeout=DEADLINE * 3)


def golden_route(route):
    """A golden route's replay, base64, and its Linux passes, ticks and
    frame hash."""
    with open(os.path.join(GOLDEN, route + ".glr"), "rb") as f:
        data = base64.b64encode(f.read()).decode()
    with open(os.path.join(GOLDEN, route + ".hashes")) as f:
        golden = re.search(r"(\d+) passes, (\d+) ticks, frames ([0-9a-f]{16})", f.readline()).groups()
    return data, golden


TIMEDEMO = r"timedemo %s: (\d+) passes, (\d+) ticks, .*frames ([0-9a-f]{16})"


def with_diagnostic_keys(route):
    """A golden route's replay with A and Y held on a few passes and Q on a
    few ticks (the diagnostics' console text; Q is the top bit of a tick's
    buttons), base64."""
    with open(os.path.join(GOLDEN, route + ".glr"), "rb") as f:
        data = bytearray(f.read())
    header, passes = replays.read_replay(os.path.join(GOLDEN, route + ".glr"))
    at = header["first_pass"]
    for i, p in enumerate(passes):
        if i in (50, 51, 400, 401, 900):
            data[at + 1] = replays.KEY_A | replays.KEY_Y
        if 600 <= i < 606:
            for t in range(p["ticks"]):
                data[at + 6 + 5 * t + 4] |= 0x80
        at += 6 + 5 * p["ticks"]
    return bytes(data)


class Diagnostics(PageTest):
    def test_q_a_and_y_print_on_the_console_as_on_linux(self):
        # Replayed: the whole console, the diagnostics' unended runs of
        # numbers and all, is the Linux program's standard output.
        path = os.path.join(self.work, "keys.glr")
        with open(path, "wb") as f:
            f.write(with_diagnostic_keys("route_1_2"))
        linux = linux_replay(path)
        self.assertEqual(linux.returncode, 0, linux.stderr)
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode()
        seen = drive(self.site, "mouse.html?replay=/keys.glr&timedemo",
                     [{"do": "write", "path": "/keys.glr", "base64": data}, {"do": "start"}, {"do": "ended"}])
        self.assertCleanPage(seen)
        self.assertEqual(seen["stdout"], linux.stdout.decode())
        # Played: each key's text shows while the game goes on (Y's has no
        # line end), and nothing of it is lost when the game ends.
        for key, printed in [("q", r"(-?\d+\.\d{6} -?\d+\n)+"), ("y", r"(-?\d\.\d{3})+")]:
            seen = drive(self.site, "mouse.html", [{"do": "start"}, {"do": "key", "key": key, "ms": 200},
                                                   {"do": "wait", "ms": 300}, {"do": "panels"},
                                                   {"do": "key", "key": "Escape", "ms": 200}, {"do": "ended"}])
            self.assertCleanPage(seen)
            during = seen["results"][3]["stdout"]
            self.assertTrue(during.startswith(STARTUP + LEVEL_ONE_WITH_FILES), key)
            self.assertRegex(during[len(STARTUP + LEVEL_ONE_WITH_FILES):], "^" + printed + "$", key)
            self.assertEqual(seen["stdout"], during, key)


class OpenedReplay(PageTest):
    def test_a_replay_opened_from_the_page_plays_to_the_linux_frames(self):
        data, golden = golden_route("route_1_2")
        replay = {"name": "route_1_2.glr", "base64": data}
        watch = "document.getElementById('start').textContent.includes('watch route_1_2.glr')"
        for how, steps in [
                ("the file picker", [dict(replay, do="open")]),
                ("a drop", [dict(replay, do="drop")]),
                # After a game: the page carries the replay over a reload,
                # and its start button plays it.
                # (The first game, a timedemo of nothing, is refused.)
                ("the file picker after a game", [{"do": "click", "selector": "#start"}, {"do": "ended"},
                                                  dict(replay, do="open"),
                                                  {"do": "waitfor", "code": watch}, {"do": "click", "selector": "#start"}]),
        ]:
            seen = drive(self.site, "mouse.html?timedemo", steps + [{"do": "ended"}])
            self.assertCleanPage(seen)
            match = re.search(TIMEDEMO % "/opened/route_1_2.glr", seen["stderr"])
            self.assertIsNotNone(match, how + ": " + seen["stderr"])
            self.assertEqual(match.groups(), golden, how)

    def test_a_replay_of_other_game_files_is_said_and_refused_with_check_data_as_on_linux(self):
        data, golden = golden_route("route_1_2")
        path = os.path.join(self.work, "other.glr")
        raw = base64.b64decode(data)
        with open(path, "wb") as f:
            f.write(replays.with_files(raw, {"level1_c.bmp": (1, 2)}))
        with open(path, "rb") as f:
            other = base64.b64encode(f.read()).decode()
        # Without --check-data the difference is said and the replay plays
        # (the frames come from the files at hand: the golden ones); with
        # it, the game ends with its status at once, nothing played.
        for query, args in [("timedemo", []), ("timedemo&check-data", ["--check-data"])]:
            linux = linux_replay(path, *args)
            said = linux.stderr.decode().replace(path, "/opened/other.glr").splitlines(True)
            self.assertRegex(said[0], "recorded with other game files: level1_c.bmp differs", query)
            seen = drive(self.site, "mouse.html?" + query, [{"do": "open", "name": "other.glr", "base64": other},
                                                            {"do": "ended"}])
            self.assertCleanPage(seen)
            self.assertEqual(seen["stdout"], linux.stdout.decode(), query)
            self.assertEqual(seen["stderr"].splitlines(True)[0], said[0], query)
            if linux.returncode == 0:
                match = re.search(TIMEDEMO % "/opened/other.glr", seen["stderr"])
                self.assertIsNotNone(match, seen["stderr"])
                self.assertEqual(match.groups(), golden, query)
                self.assertRegex(seen["button"] or "", "^The game has ended: play again$", query)
            else:
                self.assertEqual(seen["stderr"], "".join(said), query)
                self.assertRegex(seen["button"] or "", "status %d" % linux.returncode, query)
        self.assertEqual(linux.returncode, 4)


class Options(PageTest):
    def test_a_refused_option_is_said_as_on_linux_and_the_game_does_not_start(self):
        for query, args in [("scale=9", ["--scale=9"]), ("bogus", ["--bogus"]), ("volume=abc", ["--volume=abc"]),
                            ("record", ["--record"])]:
            linux = subprocess.run([os.path.join(LINUX_BIN, "glowmites-mouse")] + args, capture_output=True,
                                   timeout=DEADLINE)
            self.assertNotEqual(linux.returncode, 0, query)
            seen = drive(self.site, "mouse.html?" + query, [{"do": "click", "selector": "#start"}, {"do": "ended"}])
            self.assertCleanPage(seen)
            self.assertEqual(seen["stderr"], linux.stderr.decode(), query)
            self.assertEqual(seen["stdout"], "", query)
            self.assertRegex(seen["button"] or "", "status %d" % linux.returncode, query)


def png_pixels(data):
    """A screenshot's width, height and rows of (r, g, b) tuples."""
    w, h, _, rows = read_png_bytes(data)
    assert rows is not None, "a screenshot in 8-bit RGB or RGBA"
    return w, h, [[p[:3] for p in row] for row in rows]


def blocks_not_whole(rows, left, top, scale):
    """The frame pixels (x, y) whose scale x scale block of the screen, the
    frame's top left at left, top, is not one colour."""
    bad = []
    for fy in range(120):
        for fx in range(160):
            x0, y0 = left + fx * scale, top + fy * scale
            colour = rows[y0][x0]
            if any(rows[y][x] != colour for y in range(y0, y0 + scale) for x in range(x0, x0 + scale)):
                bad.append((fx, fy))
    return bad


class Screen(PageTest):
    def test_the_picture_is_crisp_at_whole_scales_and_the_full_screen_keeps_one(self):
        picture = ("[document.fullscreenElement && document.fullscreenElement.id, canvas.width, canvas.height,"
                   " canvas.getBoundingClientRect().width, canvas.getBoundingClientRect().height,"
                   " innerWidth, innerHeight, getComputedStyle(canvas).imageRendering]")
        box = "[canvas.getBoundingClientRect().left, canvas.getBoundingClientRect().top]"
        for how, ask in [("the button", {"do": "click", "selector": "#fullscreen"}),
                         ("Alt+Enter", {"do": "press", "key": "Alt+Enter"}),
                         ("F11", {"do": "press", "key": "F11"})]:
            # The keys switch back too (the button only goes in).
            back = [] if how == "the button" else [ask, {"do": "wait", "ms": 500}, {"do": "eval", "code": picture}]
            seen = drive(self.site, "mouse.html", [{"do": "start"}, {"do": "eval", "code": picture}, ask,
                                                   {"do": "wait", "ms": 500}, {"do": "eval", "code": picture},
                                                   {"do": "eval", "code": box}, {"do": "screenshot"}] + back)
            self.assertCleanPage(seen)
            before, after = seen["results"][1], seen["results"][4]
            # The page's room (1280x800 less the panels) holds the frame
            # five times: the game's window at that scale, shown at its own
            # size, crisp.
            self.assertEqual(before[:5], [None, 800, 600, 800, 600], how)
            self.assertEqual(before[7], "pixelated", how)
            # Full screen: the same window's frame at the largest whole
            # scale of the screen (1280x800 holds it six times), and the
            # game's screen not reopened (the keys are the page's).
            self.assertEqual(after[0], "picture", how)
            self.assertEqual(after[1:3], [800, 600], how)
            scale = min(after[5] // 160, after[6] // 120)
            self.assertEqual(after[3:5], [160 * scale, 120 * scale], how)
            self.assertEqual(after[7], "pixelated", how)
            self.assertEqual(seen["stderr"], "", how)
            # Crisp: on the screen every frame pixel is one colour over its
            # whole scale x scale block, and the picture is not blank.
            left, top = seen["results"][5]
            self.assertEqual((left, top), (int(left), int(top)), how)
            left, top = int(left), int(top)
            w, h, rows = png_pixels(base64.b64decode(seen["results"][6]))
            self.assertEqual((w, h), (after[5], after[6]), how)
            self.assertEqual(blocks_not_whole(rows, left, top, scale), [], how)
            self.assertGreater(len({rows[top + fy * scale][left + fx * scale] for fy in range(120)
                                    for fx in range(160)}), 8, how)
            if back:
                self.assertEqual(seen["results"][9], before, how)


class NoSound(PageTest):
    def test_without_audio_the_page_says_no_sound_and_the_game_goes_on(self):
        for how, code in [("no AudioContext", "window.AudioContext = undefined; window.webkitAudioContext = undefined;"),
                          ("an AudioContext that cannot start",
                           "window.AudioContext = function () { throw new Error('no audio device'); };"
                           " window.webkitAudioContext = window.AudioContext;")]:
            seen = drive(self.site, "mouse.html", [{"do": "init", "code": code}, {"do": "start"},
                                                   {"do": "key", "key": "s", "ms": 300}, {"do": "wait", "ms": 500},
                                                   {"do": "key", "key": "Escape", "ms": 300}, {"do": "ended"},
                                                   {"do": "files"}])
            self.assertCleanPage(seen)
            self.assertEqual(seen["stdout"], STARTUP_NO_SOUND + LEVEL_ONE_WITH_FILES, how)
            self.assertRegex(seen["button"] or "", "^The game has ended: play again$", how)
            self.assertIn(SHOTS + "/shot0000.bmp", seen["results"][6], how)


class GoldenInChromium(PageTest):
    def test_the_golden_routes_timedemo_in_the_page_gives_the_linux_frames(self):
        routes = sorted(n[:-4] for n in os.listdir(GOLDEN) if n.endswith(".glr"))
        for route in routes:
            data, golden = golden_route(route)
            seen = drive(self.site, "mouse.html?replay=/route.glr&timedemo",
                         [{"do": "write", "path": "/route.glr", "base64": data}, {"do": "start"}, {"do": "ended"}])
            self.assertCleanPage(seen)
            match = re.search(TIMEDEMO % "/route.glr", seen["stderr"])
            self.assertIsNotNone(match, seen["stderr"])
            self.assertEqual(match.groups(), golden, route)


if __name__ == "__main__":
    unittest.main()
