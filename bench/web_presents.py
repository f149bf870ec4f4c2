#!/usr/bin/env python3
"""Whether the page keeps the browser's picture rate in Chromium, and every
tick.

    python3 bench/web_presents.py [--seconds S] [--runs N] [--web build-web] [--linux build]

Plays each program's page in headless Chromium (served from 127.0.0.1, as
the page tests do) for S seconds, recording: the mouse page with
Playwright's pointer going round the room, the candle page with the fake
camera's disc moving across its picture.  Each present is the game's
retrace asking the browser for its next picture (requestAnimationFrame,
timed in the page); the recording gives each pass's ticks.  Prints, per
run: presents a second over the play, the longest gap between two
presents, the passes that presented late (a gap over 1.5 of the browser's
picture periods), ticks a second (the game's clock is 30), the most ticks
one pass ran, and whether the game said it dropped a hold-up's ticks.
Needs `sh scripts/web.sh --test` to have built build-web and its
Playwright."""

import argparse
import base64
import os
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RECORD = "/home/web_user/presents.glr"
TICKS_PER_SECOND = 30

# Every picture the page asks the browser for, timed.
COUNT_PRESENTS = """window.presentTimes = [];
(() => {
  const ask = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (f) => { window.presentTimes.push(performance.now()); return ask(f); };
})();"""


def pointer_round(seconds):
    """Steps that take the pointer round the canvas for about seconds."""
    steps, corners = [], [(60, 60), (560, 80), (600, 400), (100, 420), (320, 240)]
    for i in range(int(seconds * 2)):
        x, y = corners[i % len(corners)]
        steps += [{"do": "move", "x": x, "y": y}, {"do": "wait", "ms": 400}]
    return steps


def run(page, site, program, seconds, work):
    """One play: (presents per second, longest gap ms, late presents,
    ticks per second, most ticks in a pass, a hold-up said)."""
    from tests.support import replays  # noqa: E402
    browser_args, query, play = [], "?window&record=" + RECORD, pointer_round(seconds)
    if program == "camera":
        video = os.path.join(work, "disc.y4m")
        page.write_disc_video(video, range(20, 141, 10), 15)
        browser_args = page.FAKE_CAMERA + ["--use-file-for-fake-video-capture=" + video]
        play = [{"do": "wait", "ms": int(seconds * 1000)}]
    steps = ([{"do": "init", "code": COUNT_PRESENTS}, {"do": "start"},
              {"do": "eval", "code": "performance.now()"}] + play +
             [{"do": "eval", "code": "performance.now()"}, {"do": "key", "key": "Escape", "ms": 200},
              {"do": "ended"}, {"do": "eval", "code": "window.presentTimes"}, {"do": "bytes", "path": RECORD}])
    seen = page.drive(site, program + ".html" + query, steps, browser_args)
    results = seen["results"]
    begin, end = results[2], results[2 + len(play) + 1]
    times = [t for t in results[-2] if begin <= t <= end]
    gaps = [b - a for a, b in zip(times, times[1:])]
    period = sorted(gaps)[len(gaps) // 2]
    path = os.path.join(work, program + ".glr")
    with open(path, "wb") as f:
        f.write(base64.b64decode(results[-1]))
    _, passes = replays.read_replay(path)
    # Each pass presents once, the last one last (the screens of the
    # start-up present before the first pass): the play's passes.
    presents = results[-2]
    if len(passes) > len(presents):
        sys.exit("%s: %d passes recorded, %d presents" % (program, len(passes), len(presents)))
    presents = presents[len(presents) - len(passes):]
    played = [p["ticks"] for p, t in zip(passes, presents) if begin <= t <= end]
    return (len(times) / ((end - begin) / 1000.0), max(gaps), sum(1 for g in gaps if g > 1.5 * period),
            sum(played) / ((times[-1] - times[0]) / 1000.0), max(played), "held up" in seen["stderr"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--web", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--linux", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    web, linux = os.path.abspath(args.web), os.path.abspath(args.linux)
    os.environ.update(GLOW_BIN_DIR=web, GLOW_LINUX_BIN_DIR=linux, GLOW_DATA_DIR=os.path.join(linux, "data"))
    sys.path.insert(0, ROOT)
    from tests.web import test_page as page  # noqa: E402

    site = page.Site()
    print("%-7s %10s %12s %6s %10s %14s %8s" % ("page", "presents/s", "longest ms", "late", "ticks/s",
                                                 "most in pass", "held up"))
    try:
        with tempfile.TemporaryDirectory(prefix="glowmites-presents-") as work:
            for program in ("mouse", "camera"):
                for _ in range(args.runs):
                    rate, longest, late, ticks, most, held = run(page, site, program, args.seconds, work)
                    print("%-7s %10.1f %12.1f %6d %10.2f %14d %8s" % (program, rate, longest, late, ticks, most,
                                                                       "yes" if held else "no"))
    finally:
        site.close()


if __name__ == "__main__":
    main()
