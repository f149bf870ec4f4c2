#!/usr/bin/env python3
"""Lean and fast: every figure the game holds itself to, in one table.

    python3 bench/lean_and_fast.py [BUILD_FOLDER] [--seconds N] [--runs N]

Side by side under one private Xvfb, each run in turn: the floor (a bare
Allegro 4 program with the game's screen and pass, bench/floor), the mouse
program and the camera program on level 1, measured for N seconds at the
display's pace: CPU share of a core, resident memory, time from start to the
first pass of the main loop, and the shared libraries it has mapped.  Then
the level loads (bench/levels, when built), the level renderer against the
arithmetic limit (bench_lit) and the candle search against its plain form
(camera_bench).  Figures are ratios measured in the same run; the goals are
marked ok or NOT MET."""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from harness import Xvfb  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def resident_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def libraries(pid):
    seen = set()
    with open("/proc/%d/maps" % pid) as f:
        for line in f:
            path = line.split()[-1]
            if ".so" in os.path.basename(path):
                seen.add(path)
    return len(seen)


def measure(x, program, args, marker, seconds, data):
    """Starts program, waits for its first pass (marker on its standard
    output), lets it settle, measures for `seconds`, ends it with Escape."""
    with tempfile.TemporaryDirectory() as work:
        out_path = os.path.join(work, "out")
        env = x.env()
        env["GLOWMITES_DATA"] = data
        env["OPENCV_LOG_LEVEL"] = "ERROR"
        with open(out_path, "w") as out, open(os.devnull, "w") as err:
            start = time.monotonic()
            proc = subprocess.Popen([program, *args], cwd=work, env=env, stdout=out, stderr=err)
            first = None
            while time.monotonic() - start < 60:
                with open(out_path) as f:
                    if marker(f.read()):
                        first = time.monotonic() - start
                        break
                if proc.poll() is not None:
                    break
                time.sleep(0.001)
            if first is None:
                proc.kill()
                raise RuntimeError("%s never reached its first pass" % program)
            time.sleep(2.0)
            c0, w0 = cpu_seconds(proc.pid), time.monotonic()
            time.sleep(seconds)
            c1, w1 = cpu_seconds(proc.pid), time.monotonic()
            figures = {"start_ms": first * 1000.0, "cpu": 100.0 * (c1 - c0) / (w1 - w0),
                       "rss": resident_mb(proc.pid), "libs": libraries(proc.pid)}
            x.xdotool("mousemove", "320", "240")
            x.xdotool("keydown", "Escape")
            try:
                proc.wait(30)
            finally:
                x.xdotool("keyup", "Escape")
                if proc.poll() is None:
                    proc.kill()
    return figures


def run_and_capture(args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=1800)
    return done.stdout + done.stderr


def ok(flag):
    return "ok" if flag else "NOT MET"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--runs", type=int, default=3)
    a = parser.parse_args()
    build = os.path.abspath(a.build)
    data = os.path.join(build, "data")
    floor = os.path.join(build, "bench", "floor", "floor")
    mouse = os.path.join(build, "glowmites-mouse")
    camera = os.path.join(build, "glowmites-camera")
    level_done = lambda text: "Beggining audio stream..." in text and text.endswith("DONE!\n")

    programs = [("floor", floor, [], lambda t: "first pass" in t),
                ("floor with sound", floor, ["--sound"], lambda t: "first pass" in t),
                ("glowmites-mouse", mouse, [], level_done),
                ("glowmites-camera", camera, [], level_done)]
    results = {name: [] for name, _, _, _ in programs}
    with Xvfb() as x:
        for run in range(a.runs):
            for name, program, args, marker in programs:
                results[name].append(measure(x, program, args, marker, a.seconds, data))

    def median(name, key):
        return statistics.median(r[key] for r in results[name])

    print("Programs on level 1 under Xvfb, %d runs of %.0f s each, medians (floor = bare Allegro):"
          % (a.runs, a.seconds))
    print("  %-18s %9s %9s %12s %6s" % ("", "CPU %", "RSS MB", "start ms", "libs"))
    for name, _, _, _ in programs:
        print("  %-18s %9.1f %9.1f %12.0f %6d" % (name, median(name, "cpu"), median(name, "rss"),
                                                 median(name, "start_ms"), median(name, "libs")))
    # What the system's sound driver brings along (ALSA and, where it is set
    # up, its PulseAudio plugin with its own libraries) is the system's: the
    # floor with sound carries it too.
    sound_libs = median("floor with sound", "libs") - median("floor", "libs")
    sound_ms = median("floor with sound", "start_ms") - median("floor", "start_ms")
    print("  the system's sound driver brings %d libraries and %.0f ms of start-up" % (sound_libs, sound_ms))
    goals = []
    for name in ("glowmites-mouse", "glowmites-camera"):
        cpu = median(name, "cpu") / max(median("floor", "cpu"), 0.01)
        rss = median(name, "rss") / median("floor", "rss")
        start = median(name, "start_ms") / median("floor", "start_ms")
        start_sound = median(name, "start_ms") / median("floor with sound", "start_ms")
        libs = median(name, "libs")
        print("  %-18s CPU %.2fx, memory %.2fx, start %.2fx the floor's (%.2fx the floor's with sound), "
              "%d libraries (%d besides the sound driver's)"
              % (name, cpu, rss, start, start_sound, libs, libs - sound_libs))
        if name == "glowmites-mouse":
            goals += [("mouse program: at most 30 libraries of its own",
                       "%d (+%d)" % (libs - sound_libs, sound_libs), libs - sound_libs <= 30),
                      ("mouse program: memory at most 2.5x the floor's", "%.2fx" % rss, rss <= 2.5),
                      ("mouse program: start at most 2x the floor's", "%.2fx" % start, start <= 2.0)]
    print("  per run:")
    for name, _, _, _ in programs:
        for r in results[name]:
            print("    %-18s CPU %5.1f %%  RSS %6.1f MB  start %5.0f ms  %3d libraries"
                  % (name, r["cpu"], r["rss"], r["start_ms"], r["libs"]))

    if os.path.exists(os.path.join(build, "bench", "levels", "level_load")):
        text = run_and_capture(["sh", os.path.join(ROOT, "bench", "level_load.sh"), build])
        print("\nLevel loads (bench/level_load.sh):")
        print("\n".join("  " + line for line in text.strip().splitlines()))
        times = [float(v) for row in re.findall(r"^\d\s+([0-9.]+)\s+([0-9.]+)", text, re.M) for v in row]
        if times:
            goals.append(("every level loads in under 5 ms", "%.2f ms at worst" % max(times), max(times) < 5.0))

    text = run_and_capture([os.path.join(build, "bench", "lit", "bench_lit"), "--data=" + data,
                            "--benchmark_filter=render_hdr|limit"])
    print("\nThe level renderer against the arithmetic limit (bench_lit):")
    for case in ("level 3's heaviest view", "all 32 lights"):
        block = text.split(case, 1)[1] if case in text else ""
        lines = [l for l in block.splitlines() if "per term" in l][:2]
        for line in lines:
            print("  %-24s %s" % (case, line.strip()))
        widest = [l for l in lines if "limit" in l]
        if widest:
            ratio = float(re.search(r"([0-9.]+)x its width's limit", widest[0]).group(1))
            goals.append(("renderer within 3x of the limit: " + case, "%.2fx" % ratio, ratio <= 3.0))

    text = run_and_capture([os.path.join(build, "bench", "camera", "camera_bench"),
                            "--benchmark_filter=BM_find_candle_in"])
    print("\nThe candle search against the plain search (camera_bench):")
    for line in text.splitlines():
        if "% of the cost" in line:
            print("  " + line.strip())
            if "a candle" in line:
                share = float(re.search(r"([0-9.]+) % of the cost", line).group(1))
                goals.append(("candle search at most half its cost", "%.1f %%" % share, share <= 50.0))

    print("\nGoals:")
    for what, figure, met in goals:
        print("  %-52s %14s  %s" % (what, figure, ok(met)))
    return 0 if all(met for _, _, met in goals) else 1


if __name__ == "__main__":
    sys.exit(main())
