#!/usr/bin/env python3
"""The browser build's pass against the native one, in one run.

    python3 bench/web_pass.py [--runs N] [--web build-web] [--linux build]

Every golden route's timedemo, each N times in turn (best of N): by the
Linux mouse program with the 4-lane lighting (GLOWMITES_LIGHTING=sse2, the
width the browser's lanes match), by the web program in node and by the
page in headless Chromium (served from 127.0.0.1, as the page tests do).
Prints microseconds per pass and each web figure as a ratio of the native
one; the goal is a web pass of at most 4 times the native SSE2 pass.  Needs
`sh scripts/web.sh --test` to have built build-web and its Playwright."""

import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GOLDEN = os.path.join(ROOT, "tests", "game", "golden")
PER_PASS = re.compile(r"([0-9.]+) us per pass")
GOAL = 4.0


def per_pass(command, env):
    """The timedemo's microseconds per pass, from its summary line."""
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=300)
    found = PER_PASS.search(done.stderr)
    if not found:
        sys.exit("no timedemo summary from %s:\n%s" % (" ".join(command), done.stderr[-400:]))
    return float(found.group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--web", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--linux", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    web, linux = os.path.abspath(args.web), os.path.abspath(args.linux)
    data = os.path.join(linux, "data")
    # The page tests' own site and driver, pointed at these builds.
    os.environ.update(GLOW_BIN_DIR=web, GLOW_LINUX_BIN_DIR=linux, GLOW_DATA_DIR=data)
    sys.path.insert(0, ROOT)
    from tests.web import test_page as page  # noqa: E402

    native_env = dict(os.environ, GLOWMITES_LIGHTING="sse2")
    node_env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    routes = sorted(n[:-4] for n in os.listdir(GOLDEN) if n.endswith(".glr"))
    site = page.Site()
    print("%-10s %12s %12s %7s %12s %7s" % ("route", "native us", "node us", "ratio", "Chromium us", "ratio"))
    worst = 0.0
    try:
        for route in routes:
            replay = os.path.join(GOLDEN, route + ".glr")
            timedemo = ["--data", data, "--replay", replay, "--timedemo"]
            native, node, chromium = [], [], []
            for _ in range(args.runs):
                native.append(per_pass([os.path.join(linux, "glowmites-mouse")] + timedemo, native_env))
                node.append(per_pass(["node", "--no-experimental-fetch", os.path.join(web, "glowmites-mouse.js")] +
                                     timedemo, node_env))
                recording, _ = page.golden_route(route)
                seen = page.drive(site, "mouse.html?replay=/route.glr&timedemo",
                                  [{"do": "write", "path": "/route.glr", "base64": recording}, {"do": "start"},
                                   {"do": "ended"}])
                found = PER_PASS.search(seen["stderr"])
                if not found:
                    sys.exit("no timedemo summary from the page:\n" + seen["stderr"][-400:])
                chromium.append(float(found.group(1)))
            n, w, c = min(native), min(node), min(chromium)
            worst = max(worst, w / n, c / n)
            print("%-10s %12.1f %12.1f %6.2fx %12.1f %6.2fx" % (route[6:], n, w, w / n, c, c / n))
    finally:
        site.close()
    print("worst web pass %.2fx the native SSE2 pass (goal at most %.0fx): %s" %
          (worst, GOAL, "ok" if worst <= GOAL else "NOT MET"))


if __name__ == "__main__":
    main()
