"""Soak: the sanitizer build of each program (scripts/sanitize.sh builds it in
build-asan) played at random for a while, each under a private Xvfb (and a
private PulseAudio, so that the music's feeder threads run), in a temporary
working folder.  xdotool moves the pointer at random, holds either button
and now and then S (screenshots into sss/); glowmites-camera watches a
picture sequence of a bright spot going round, jumping and going out.
glowmites-mouse first flies the golden routes (tests/game/golden): the
pointer follows each route's recorded path tick by tick, which takes the
glowmite out of level 1 and on to the next levels (the wind differs from
the recording's, so it may die on the way; the route goes on from wherever
the game is); then the random player takes over.  At the end Escape ends the
program.

Every 10 s it prints each program's resident memory; at the end the
sanitizer reports (AddressSanitizer, LeakSanitizer at exit,
UndefinedBehaviorSanitizer, all on the program's standard error), the exit
status after Escape and the memory trend.  It fails on any sanitizer report,
a crash or another exit status than 0, a program that stops saving
screenshots, and memory that keeps growing.

    python3 tests/support/soak.py [MINUTES] [--seconds S] [--build DIR] [--data DIR]
                                  [--program mouse|camera] [--one-at-a-time]
                                  [--no-sound] [--seed N] [--keep]

(scripts/soak.sh runs it.)  The memory trend: AddressSanitizer's quarantine
of freed blocks grows for minutes in a healthy program, so the programs run
with quarantine_size_mb=0 (use after free is still caught by the unit tests
of scripts/sanitize.sh, which keep the quarantine).  Memory is sampled each
second; after a warm-up (the first 20 s, or the first tenth of a longer run)
the samples (of the longest stretch within one level, when the player went
from level to level) are cut into thirds by time, and memory keeps growing when the
last third's median is above the first third's by more than
GROWTH_LIMIT_MB plus GROWTH_LIMIT_SHARE of it, while the middle third's
lies in between (a rise that goes on, not one level with a bigger
picture)."""

import argparse
import math
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import replays
from harness import Game, PulseAudio, PulseUnavailable, Xvfb, write_bmp

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
SUPPRESSIONS = os.path.join(HERE, "lsan.supp")
GOLDEN = os.path.join(TOP, "tests", "game", "golden")
ROUTES = ["route_1_2.glr", "route_2_3.glr", "route_3_4.glr", "route_4_5.glr"]
TICKS_PER_SECOND = 30

SAMPLE_EVERY = 1.0  # seconds between memory samples
LINE_EVERY = 10.0  # seconds between printed memory lines
WARM_UP_SECONDS = 20.0
WARM_UP_SHARE = 0.1
LEVEL_WARM_UP_SECONDS = 5.0
GROWTH_LIMIT_MB = 3.0
GROWTH_LIMIT_SHARE = 0.03
ESCAPE_PATIENCE = 120.0  # seconds for the program to end (the leak check runs then)
CAMERA_RATE = 15  # pictures a second the game reads from a picture sequence

# What the sanitizers print when they find something (a warning that is no
# finding is shown, not counted).
REPORT = re.compile(r"ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|runtime error:"
                    r"|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer")
WARNING = re.compile(r"WARNING: (Address|Leak|UndefinedBehavior)Sanitizer|==\d+==WARNING")

print_lock = threading.Lock()


def say(name, text):
    with print_lock:
        for line in text.splitlines() or [""]:
            print("[%s] %s" % (name, line))
        sys.stdout.flush()


def resident_kb(pid):
    """VmRSS and the thread count of a live process, or (None, None)."""
    rss = threads = None
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    rss = int(line.split()[1])
                elif line.startswith("Threads:"):
                    threads = int(line.split()[1])
    except OSError:
        pass
    return rss, threads


def cpu_seconds(pid):
    """User and system time of a live process so far, or None."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return None


def sanitizer_environment():
    return {
        # quarantine_size_mb=0: see the trend above.
        # fast_unwind_on_malloc=0: the whole stack of every allocation, through
        # the libraries built without frame pointers, so that a leak of
        # Allegro's sound driver shows the install_sound it is suppressed by.
        "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=1:quarantine_size_mb=0:fast_unwind_on_malloc=0",
        "LSAN_OPTIONS": "suppressions=" + SUPPRESSIONS,
        "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
    }


def write_spot_pictures(folder, seconds, rng):
    """A picture sequence (frames/fNNNNN.bmp) for the camera: a bright 5x5
    spot in a dark 160x120 picture, going round an ellipse (a step every
    second picture), now and then jumping to a random place for two seconds
    or gone for one, long enough for the whole soak at 15 pictures a second
    (the last picture stays in view after the end anyway).  The pictures are
    drawn once; the sequence is links to them."""
    spots = os.path.join(folder, "spots")
    frames = os.path.join(folder, "frames")
    os.makedirs(spots)
    os.makedirs(frames)

    def spot(name, cx, cy):
        def colour(x, y):
            return (255, 255, 255) if abs(x - cx) <= 2 and abs(y - cy) <= 2 else (0, 0, 0)
        path = os.path.join(spots, name)
        write_bmp(path, 160, 120, colour)
        return path

    around = []
    for i in range(48):
        angle = 2 * math.pi * i / 48
        around.append(spot("round%02d.bmp" % i, int(80 + 55 * math.cos(angle)), int(60 + 40 * math.sin(angle))))
    jumps = [spot("jump%02d.bmp" % i, rng.randrange(3, 157), rng.randrange(3, 117)) for i in range(12)]
    dark = spot("dark.bmp", -10, -10)
    sequence = []
    count = int(seconds * CAMERA_RATE * 1.2) + 300
    while len(sequence) < count:
        step = rng.randrange(48)
        for _ in range(rng.randrange(60, 200)):  # 4 to 13 seconds round the ellipse
            sequence.append(around[step // 2 % 48])
            step += 1
        if rng.random() < 0.7:
            sequence += [rng.choice(jumps)] * 2 * CAMERA_RATE
        else:
            sequence += [dark] * CAMERA_RATE
    for i, picture in enumerate(sequence[:count]):
        os.symlink(picture, os.path.join(frames, "f%05d.bmp" % i))
    return os.path.join(frames, "f%05d.bmp")


class Soak:
    """One program's soak; run() leaves its verdict in self.failures (empty
    when it passed) and its figures in self.samples and self.status."""

    def __init__(self, name, program, seconds, data, sound, seed, keep):
        self.name = name
        self.program = program
        self.seconds = seconds
        self.data = data
        self.sound = sound
        self.rng = random.Random(seed)
        self.keep = keep
        self.failures = []
        self.samples = []  # (seconds since start, resident kB)
        self.level_changes = []  # seconds since start when another level started
        self.status = None

    def say(self, text):
        say(self.name, text)

    def run(self):
        work = tempfile.mkdtemp(prefix="glowmites-soak-%s-" % self.name)
        x = pulse = game = None
        try:
            x = Xvfb()
            env = x.env()
            env.update(sanitizer_environment())
            for variable in ("GLOWMITES_CAMERA_SOURCE", "GLOWMITES_DATA"):
                env.pop(variable, None)
            if self.sound:
                try:
                    pulse = PulseAudio()
                    env.update(pulse.env())
                    self.say("sound: a private PulseAudio null sink")
                except PulseUnavailable as why:
                    self.say("sound: none (%s)" % why)
            else:
                self.say("sound: none (no sound server; ALSA finds no device)")
            # The working folder holds no game files: the shots are sent to
            # its sss/ by name.
            args = ["--data", self.data, "--screenshots", os.path.join(work, "sss")]
            if self.name == "camera":
                source = write_spot_pictures(os.path.join(work, "camera"), self.seconds, self.rng)
                args += ["--camera-source", source]
                self.say("camera: a bright spot going round, jumping, gone now and then: %s" % source)
            game = Game(self.program, env, args=args, mark=False, cwd=work)
            self.play(x, game, work)
            self.finish(x, game)
        except Exception as error:  # the harness itself failed: say so, fail
            self.failures.append("the soak could not run: %r" % (error,))
        finally:
            keep = self.keep or bool(self.failures)
            if game is not None:
                if keep:
                    shutil.copy(game.out_path, os.path.join(work, "stdout.txt"))
                    shutil.copy(game.err_path, os.path.join(work, "stderr.txt"))
                game.close()
            if pulse is not None:
                pulse.close()
            if x is not None:
                x.close()
            if keep:
                self.say("kept the working folder " + work)
            else:
                shutil.rmtree(work, ignore_errors=True)

    def route_path(self):
        """The pointer path (x, y, buttons per tick) of the golden routes, one
        after the other, as many as fit in two thirds of the soak (the first
        always): the mouse player flies them first."""
        if self.name != "mouse":
            return []
        path = []
        for route in ROUTES:
            more = replays.read_pointer_path(os.path.join(GOLDEN, route))
            if path and len(path) + len(more) > self.seconds * TICKS_PER_SECOND * 2 / 3:
                break
            path += more
        return path

    def fly(self, x, step, buttons):
        """Moves the pointer to step's place and sets the buttons as it has
        them; the new buttons."""
        px, py, wanted = step
        args = ["mousemove", str(px), str(py)]
        for bit, button in ((1, "1"), (2, "3")):
            if wanted & bit and not buttons & bit:
                args += ["mousedown", button]
            elif buttons & bit and not wanted & bit:
                args += ["mouseup", button]
        x.xdotool(*args)
        return wanted

    def play(self, x, game, work):
        rng = self.rng
        path = self.route_path()
        flown, route_buttons, route_start = 0, 0, None
        level = None  # the level in play, from the console
        if path:
            self.say("flying the golden routes first: %d ticks, %.0f s" % (len(path), len(path) / TICKS_PER_SECOND))
        start = time.monotonic()
        end = start + self.seconds
        next_sample = start
        next_line = start + LINE_EVERY
        held = {}  # "1", "3" (buttons) or "s" -> when to let go
        self.s_holds = []  # (pressed, let go) of S, in seconds since the start
        shots_seen = 0
        shots_at_line = 0
        last_line = 0.0
        cpu_at_line = cpu_seconds(game.proc.pid) or 0.0
        sss = os.path.join(work, "sss")
        x.xdotool("mousemove", "320", "240")
        if path:
            # A second of screenshots on the way.
            x.xdotool("keydown", "s")
            held["s"] = start + 1.0
            self.s_holds.append((0.0, 1.0))
        while True:
            now = time.monotonic()
            if game.proc.poll() is not None:
                self.failures.append("the program ended by itself after %.0f s (status %s)"
                                     % (now - start, game.proc.returncode))
                return
            if now >= end:
                break
            if now >= next_sample:
                started = re.findall(r"STARTING LEVEL (\d+)", game.stdout())
                if started and level is not None and started[-1] != level:
                    self.level_changes.append(now - start)
                level = started[-1] if started else level
                rss, _ = resident_kb(game.proc.pid)
                if rss is not None:
                    self.samples.append((now - start, rss))
                shots_seen = max(shots_seen, self.tidy_shots(sss))
                next_sample += SAMPLE_EVERY
            if now >= next_line:
                rss, threads = resident_kb(game.proc.pid)
                shots_seen = max(shots_seen, self.tidy_shots(sss))
                started = re.findall(r"STARTING LEVEL (\d+)", game.stdout())
                at = now - start
                cpu = cpu_seconds(game.proc.pid) or cpu_at_line
                self.say("%4.0f s  RSS %7.1f MB  threads %2s  CPU %3.0f %%  screenshots %5d  level starts %3d (now %s)"
                         % (at, (rss or 0) / 1024.0, threads, 100 * (cpu - cpu_at_line) / (at - last_line),
                            shots_seen, len(started), started[-1] if started else "-"))
                cpu_at_line = cpu
                # While S is held the main loop saves a screenshot every
                # pass: S held for a good second since the last line (a
                # second before now, for the file to appear) and none saved
                # means the loop stalled.
                held_s = sum(max(0.0, min(up, at - 1.0) - max(down, last_line)) for down, up in self.s_holds)
                if held_s >= 1.5 and shots_seen == shots_at_line:
                    self.failures.append("no screenshot in %.0f-%.0f s though S was held %.1f s: the main loop stalled"
                                         % (last_line, at, held_s))
                shots_at_line = shots_seen
                last_line = at
                next_line += LINE_EVERY
            if flown < len(path):
                # The route's clock starts once level 1 has started; then the
                # route's ticks due by now, the last one flown.
                if route_start is None and "Beggining audio stream" in game.stdout():
                    route_start = now + 0.3
                due = 0 if route_start is None or now < route_start else \
                    min(len(path), int((now - route_start) * TICKS_PER_SECOND) + 1)
                if due > flown:
                    route_buttons = self.fly(x, path[due - 1], route_buttons)
                    flown = due
                if flown == len(path):
                    self.fly(x, (320, 240, 0), route_buttons)
                for what, until in list(held.items()):
                    if now >= until:
                        self.let_go(x, what)
                        del held[what]
                time.sleep(0.5 / TICKS_PER_SECOND)
                continue
            for what, until in list(held.items()):
                if now >= until:
                    self.let_go(x, what)
                    del held[what]
            self.act(x, held, now, start)
            time.sleep(rng.uniform(0.05, 0.25))
        for what in list(held):
            self.let_go(x, what)
        if flown < len(path):
            self.fly(x, (320, 240, 0), route_buttons)
        levels = set(re.findall(r"STARTING LEVEL (\d+)", game.stdout()))
        self.say("levels played: %s" % (", ".join(sorted(levels)) or "none"))
        if shots_seen == 0:
            self.failures.append("the program saved no screenshot at all")

    def act(self, x, held, now, start):
        """One random step of the player."""
        rng = self.rng
        r = rng.random()
        if r < 0.7:
            x.xdotool("mousemove", str(rng.randrange(640)), str(rng.randrange(480)))
        elif r < 0.82:
            button = rng.choice(("1", "3"))
            if button not in held:
                x.xdotool("mousedown", button)
                held[button] = now + rng.uniform(0.2, 3.0)
        elif r < 0.85 and "s" not in held:
            x.xdotool("keydown", "s")
            held["s"] = now + rng.uniform(0.5, 2.0)
            self.s_holds.append((now - start, held["s"] - start))

    def let_go(self, x, what):
        x.xdotool("keyup" if what == "s" else "mouseup", what)

    @staticmethod
    def tidy_shots(sss):
        """The highest screenshot number so far (plus one); all but the last
        two are removed (the game numbers on from its own counter)."""
        try:
            names = [n for n in os.listdir(sss) if n.startswith("shot") and n.endswith(".bmp")]
        except OSError:
            return 0
        numbers = sorted(int(n[4:-4]) for n in names if n[4:-4].isdigit())
        for number in numbers[:-2]:
            try:
                os.remove(os.path.join(sss, "shot%04d.bmp" % number))
            except OSError:
                pass
        return numbers[-1] + 1 if numbers else 0

    def finish(self, x, game):
        if game.proc.poll() is None:
            x.xdotool("mousemove", "320", "240")
            x.xdotool("keydown", "Escape")
            pressed = time.monotonic()
            try:
                game.proc.wait(ESCAPE_PATIENCE)
            except subprocess.TimeoutExpired:
                pass
            x.xdotool("keyup", "Escape")
            if game.proc.poll() is None:
                self.failures.append("the program did not end within %.0f s of Escape" % ESCAPE_PATIENCE)
                game.kill()
            else:
                self.say("ended %.1f s after Escape was pressed" % (time.monotonic() - pressed))
        self.status = game.proc.returncode
        if self.status != 0:
            how = "signal %d" % -self.status if self.status < 0 else "status %d" % self.status
            self.failures.append("exit %s, not 0" % how)
        self.say("exit status %s" % self.status)
        self.report_sanitizers(game.stderr())
        self.report_trend()

    def report_sanitizers(self, stderr):
        lines = stderr.splitlines()
        found = [i for i, line in enumerate(lines) if REPORT.search(line)]
        warnings = [line for line in lines if WARNING.search(line)]
        for line in warnings:
            self.say("sanitizer warning: " + line)
        if not found:
            self.say("sanitizer reports: none")
            return
        # A report of AddressSanitizer or LeakSanitizer ends with its summary;
        # one of UndefinedBehaviorSanitizer is its "runtime error" line.
        summaries = [line.strip() for line in lines
                     if "SUMMARY:" in line or ("runtime error:" in line and "SUMMARY:" not in stderr)]
        self.failures.append("sanitizer report: " + "; ".join(summaries))
        shown = lines[max(0, found[0] - 2):]
        self.say("sanitizer reports (standard error from the first):")
        self.say("\n".join(shown[:300]))
        if len(shown) > 300:
            self.say("... %d more lines" % (len(shown) - 300))

    def report_trend(self):
        warm = max(WARM_UP_SECONDS, WARM_UP_SHARE * self.seconds)
        # Another level takes other memory: the trend is read within one
        # level's play, the longest stretch after the warm-up (a level's
        # first seconds are part of its warm-up).
        stretches = []
        for begin, end in zip([0.0] + self.level_changes, self.level_changes + [float("inf")]):
            begin = max(warm, begin + LEVEL_WARM_UP_SECONDS if begin else warm)
            stretches.append([(t, kb / 1024.0) for t, kb in self.samples if begin <= t < end])
        late = max(stretches, key=len)
        if late and len(stretches) > 1:
            warm = late[0][0]
        if len(late) < 6:
            self.say("memory trend: too few samples after the %.0f s warm-up" % warm)
            return
        span = late[-1][0] - late[0][0]
        cut1, cut2 = late[0][0] + span / 3, late[0][0] + 2 * span / 3
        first = statistics.median(m for t, m in late if t <= cut1)
        middle = statistics.median(m for t, m in late if cut1 < t <= cut2)
        last = statistics.median(m for t, m in late if t > cut2)
        # The least-squares slope, for the record.
        mt = statistics.fmean(t for t, _ in late)
        mm = statistics.fmean(m for _, m in late)
        slope = (sum((t - mt) * (m - mm) for t, m in late) / sum((t - mt) ** 2 for t, _ in late)) * 60
        limit = GROWTH_LIMIT_MB + GROWTH_LIMIT_SHARE * first
        growing = last - first > limit and first <= middle <= last
        self.say("memory trend after the %.0f s warm-up: medians of the thirds %.1f, %.1f, %.1f MB "
                 "(last - first %+.1f MB, limit %.1f MB); least-squares slope %+.2f MB/min; "
                 "lowest %.1f MB, highest %.1f MB: %s"
                 % (warm, first, middle, last, last - first, limit, slope,
                    min(m for _, m in late), max(m for _, m in late),
                    "KEEPS GROWING" if growing else "steady"))
        if growing:
            self.failures.append("memory keeps growing: %.1f -> %.1f -> %.1f MB" % (first, middle, last))


def parse(argv):
    p = argparse.ArgumentParser(description="Soak the sanitizer build of the programs with random play.")
    p.add_argument("minutes", nargs="?", type=float, help="how long each program plays (default 1)")
    p.add_argument("--seconds", type=float, help="how long each program plays, in seconds")
    p.add_argument("--build", default=os.path.join(TOP, "build-asan"),
                   help="the sanitizer build folder (default build-asan)")
    p.add_argument("--data", help="the game's files (default BUILD/data)")
    p.add_argument("--program", action="append", choices=("mouse", "camera"),
                   help="soak only this program (again for both; default both)")
    p.add_argument("--one-at-a-time", action="store_true",
                   help="one program after the other instead of both at once")
    p.add_argument("--no-sound", action="store_true", help="no sound server: the programs find no sound device")
    p.add_argument("--seed", type=int, help="the random player's seed (default: from the clock, printed)")
    p.add_argument("--keep", action="store_true", default=None,
                   help="keep the working folders (kept anyway when a soak fails)")
    args = p.parse_args(argv)
    if args.seconds is None:
        args.seconds = 60.0 * (args.minutes if args.minutes is not None else 1.0)
    if args.seconds <= 0:
        p.error("the soak needs a positive length")
    return args


def main(argv):
    args = parse(argv)
    data = args.data or os.path.join(args.build, "data")
    if not os.path.isfile(os.path.join(data, "level1_c.bmp")):
        print("soak: no game files in %s (run scripts/sanitize.sh, or give --data)" % data, file=sys.stderr)
        return 2
    names = args.program or ["mouse", "camera"]
    seed = args.seed if args.seed is not None else int(time.time())
    soaks = []
    for i, name in enumerate(dict.fromkeys(names)):
        program = os.path.join(args.build, "glowmites-" + name)
        if not os.access(program, os.X_OK):
            print("soak: no program %s (run scripts/sanitize.sh)" % program, file=sys.stderr)
            return 2
        soaks.append(Soak(name, program, args.seconds, data, not args.no_sound, seed + i, args.keep))
    print("soak: %s for %.0f s each, %s, seed %d"
          % (", ".join("glowmites-" + s.name for s in soaks), args.seconds,
             "one at a time" if args.one_at_a_time else "at once", seed))
    sys.stdout.flush()
    if args.one_at_a_time:
        for soak in soaks:
            soak.run()
    else:
        threads = [threading.Thread(target=soak.run) for soak in soaks]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    failed = False
    for soak in soaks:
        if soak.failures:
            failed = True
            say(soak.name, "FAILED: " + "; ".join(soak.failures))
        else:
            say(soak.name, "passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
