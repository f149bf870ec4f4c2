"""Runs the real glowmites programs under a private Xvfb and drives them with
xdotool; gives them a private PulseAudio whose null sink can be recorded and
measured.  Everything waits for what the program prints or writes, with
generous deadlines, so the tests hold on a slow shared machine.

This is the only place that starts an X server or a sound server for the
tests.  A test program in another language that needs both runs under

    python3 harness.py with-sound PROGRAM [ARGS...]

(see run_with_sound)."""

import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

DEADLINE = 60.0  # seconds for anything to happen on a busy machine


class XvfbUnavailable(RuntimeError):
    """Xvfb did not start (on the number asked, it may be in use)."""


class Xvfb:
    """A private X server with a 640x480 screen, so full screen maps 1:1, or
    a screen of another size ("1920x1080")."""

    def __init__(self, size="640x480", number=None):
        """number: the display's number, or None for the first one free.  A
        server that ends gives its number back at once, to the next server
        that asks for the first one free; a test that kills servers under
        games that may not have reached them yet names its own numbers (see
        XvfbNumbers)."""
        read_fd, write_fd = os.pipe()
        chosen = [] if number is None else [":%d" % number]
        self.proc = subprocess.Popen(
            ["Xvfb", *chosen, "-displayfd", str(write_fd), "-screen", "0", size + "x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        answer = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not answer.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    self.proc.wait()
                    raise XvfbUnavailable("Xvfb did not start" +
                                          ("" if number is None else " on :%d" % number))
                answer += chunk
        self.display = ":" + answer.decode().strip()

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def capture(self, path):
        """The whole screen as a picture file (ImageMagick)."""
        subprocess.run(["import", "-window", "root", path], env=self.env(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def pixel(self, x, y):
        """The (r, g, b) of one screen pixel, through ImageMagick's import."""
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env(),
                             check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        # P6 header: magic, width, height, maximum, each after white space.
        fields, at = [], 0
        while len(fields) < 4:
            while ppm[at:at + 1].isspace():
                at += 1
            start = at
            while not ppm[at:at + 1].isspace():
                at += 1
            fields.append(ppm[start:at])
        width = int(fields[1])
        at += 1
        i = at + (y * width + x) * 3
        return tuple(ppm[i:i + 3])

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class XvfbNumbers:
    """Display numbers for servers a test kills: each given once in this
    process, counting up from first (far above the numbers a server that
    picks the first free one gets), skipping numbers in use.  A game started
    on a server killed before the game reached it then finds no server
    there, never another test's server on the freed number.  Safe to call
    from several threads."""

    def __init__(self, first):
        self.next = first
        self.lock = threading.Lock()

    def server(self, size="640x480"):
        """An Xvfb on the next number free."""
        for _ in range(100):
            with self.lock:
                number = self.next
                self.next += 1
            try:
                return Xvfb(size, number)
            except XvfbUnavailable:
                continue
        raise XvfbUnavailable("no display number free from :%d" % self.next)


class Game:
    """One run of a program in a fresh working folder.  data_dir, when given,
    supplies the game's files (linked into the folder); files limits them to
    those named.  The game takes its files from the first folder that holds
    "level1_c.bmp"; a folder given fewer files than all of them gets an empty
    (damaged) "level1_c.bmp" unless that is linked too, so that the game reads
    from this folder and not from the build's data folder beside the program.
    mark=False leaves that out (the game then looks further).  args are the
    program's options; cwd, when given, is the working folder instead of a
    fresh one; run_as wraps the command (for example to drop privileges);
    popen holds further keywords for subprocess.Popen (for example another
    stdout)."""

    def __init__(self, program, env, data_dir=None, files=None, args=(), mark=True,
                 cwd=None, run_as=(), popen=None):
        self.dir = tempfile.mkdtemp(prefix="glowmites-e2e-")
        self.cwd = cwd or self.dir
        if data_dir:
            for name in os.listdir(data_dir):
                if files is None or name in files:
                    os.symlink(os.path.join(data_dir, name), os.path.join(self.dir, name))
        complete = data_dir is not None and files is None
        marker = os.path.join(self.dir, "level1_c.bmp")
        if not complete and mark and not os.path.exists(marker):
            open(marker, "wb").close()
        self.out_path = os.path.join(self.dir, "stdout.txt")
        self.err_path = os.path.join(self.dir, "stderr.txt")
        self.out = open(self.out_path, "wb")
        self.err = open(self.err_path, "wb")
        self.proc = subprocess.Popen([*run_as, program, *args], cwd=self.cwd, env=env,
                                     **{"stdout": self.out, "stderr": self.err,
                                        "stdin": subprocess.DEVNULL, **(popen or {})})

    def stdout(self):
        with open(self.out_path, "rb") as f:
            return f.read().decode(errors="replace")

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode(errors="replace")

    def wait_for_output(self, text, deadline=DEADLINE):
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            if text in self.stdout():
                return True
            if self.proc.poll() is not None:
                return text in self.stdout()
            time.sleep(0.05)
        return False

    def wait_for_file(self, relpath, deadline=DEADLINE):
        path = os.path.join(self.cwd, relpath)
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            if os.path.exists(path) and os.path.getsize(path) > 0:
                return True
            if self.proc.poll() is not None:
                return os.path.exists(path)
            time.sleep(0.05)
        return False

    def wait_exit(self, deadline=DEADLINE):
        try:
            return self.proc.wait(deadline)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()

    def close(self):
        self.kill()
        self.out.close()
        self.err.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def visible_window(x, deadline=DEADLINE):
    """The id of the first visible window with a name on x's display (the
    game's, once it has opened one), or None when none appears in time."""
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                               env=x.env(), capture_output=True, text=True)
        ids = found.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.1)
    return None


def window_geometry(x, window):
    """(left, top, width, height) of a window on x's display, its place
    on the screen as xwininfo tells it."""
    info = subprocess.run(["xwininfo", "-id", window], env=x.env(), capture_output=True, text=True,
                          check=True).stdout
    fields = {}
    for line in info.splitlines():
        name, _, value = line.strip().partition(":")
        fields[name] = value.strip()
    return tuple(int(fields[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def press_escape(x, game, at=(320, 240)):
    """Holds Escape until the program ends (the loop polls the key once per
    pass), with the pointer at `at` (over the game's window); returns the exit
    status, or None when it never ended."""
    x.xdotool("mousemove", str(at[0]), str(at[1]))
    x.xdotool("keydown", "Escape")
    status = game.wait_exit()
    x.xdotool("keyup", "Escape")
    return status


def read_bmp(path):
    """Width, height and a get(x, y) -> (r, g, b) of an uncompressed 24- or
    32-bit BMP.  ValueError when the file is not one, or is not whole yet."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 54 or data[:2] != b"BM":
        raise ValueError(path + " is not a BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bpp = struct.unpack_from("<H", data, 28)[0]
    if bpp not in (24, 32):
        raise ValueError("%s has %d bits per pixel, not 24 or 32" % (path, bpp))
    step = bpp // 8
    stride = (width * step + 3) & ~3
    bottom_up = height > 0
    height = abs(height)
    if len(data) < offset + stride * height:
        raise ValueError(path + " is cut short")

    def get(x, y):
        row = height - 1 - y if bottom_up else y
        i = offset + row * stride + x * step
        b, g, r = data[i], data[i + 1], data[i + 2]
        return (r, g, b)

    return width, height, get


def write_bmp(path, width, height, colour_at):
    """A 24-bit BMP: rows bottom up, blue-green-red, padded to 4 bytes."""
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = colour_at(x, y)
            row += bytes((b, g, r))
        data += row + b"\0" * (stride - len(row))
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + data)



def write_spot_series(folder, columns, row):
    """A camera's numbered pictures spot000.bmp, spot001.bmp, ... in folder:
    160x120 and black, with a white 3x3 spot centred at the camera column
    (numbered from 1, so byte column c - 1) of columns, one a picture, and
    at row."""
    for i, column in enumerate(columns):
        def colour(x, y, c=column):
            inside = abs(x - (c - 1)) <= 1 and abs(y - row) <= 1
            return (255, 255, 255) if inside else (0, 0, 0)
        write_bmp(os.path.join(folder, "spot%03d.bmp" % i), 160, 120, colour)

def wait_until(check, deadline=DEADLINE, game=None):
    """Polls check() until it is true or the deadline passes; its last value.
    With a game, stops early once the game has ended."""
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        if check():
            return True
        if game is not None and game.proc.poll() is not None:
            break
        time.sleep(0.05)
    return check()


# ------------------------------------------------------------------ sound --

class PulseUnavailable(Exception):
    """PulseAudio cannot start on this machine (the message says why): nothing
    can be heard, and the tests that listen skip."""


class PulseAudio:
    """A private PulseAudio daemon whose output is the null sink "nullsink",
    in a private XDG_RUNTIME_DIR (0700).  Allegro's ALSA driver plays into it
    (Debian's ALSA configuration routes "default" to PulseAudio while the
    daemon runs) and record() records the sink's monitor.  Raises
    PulseUnavailable when the daemon or its sink does not come up."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="glowmites-pulse-")
        self.runtime = os.path.join(self.dir, "runtime")
        os.mkdir(self.runtime, 0o700)
        os.chmod(self.runtime, 0o700)
        self.pid = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def env(self):
        """What a program needs to reach the daemon."""
        return {"XDG_RUNTIME_DIR": self.runtime,
                "PULSE_SERVER": "unix:" + os.path.join(self.runtime, "pulse", "native")}

    def _run_env(self):
        return dict(os.environ, **self.env())

    def _start(self):
        log = os.path.join(self.dir, "pulse.log")
        try:
            with open(os.path.join(self.dir, "pulse.out"), "wb") as out, open(log, "wb") as err:
                launcher = subprocess.Popen(
                    ["pulseaudio", "--daemonize=yes", "--exit-idle-time=-1", "--system=false", "-n",
                     "--load=module-null-sink sink_name=nullsink",
                     "--load=module-native-protocol-unix auth-anonymous=1",
                     "--disable-shm=yes", "--use-pid-file=yes"],
                    env=self._run_env(), stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        except FileNotFoundError:
            raise PulseUnavailable("pulseaudio is not installed")
        try:
            status = launcher.wait(30)
        except subprocess.TimeoutExpired:
            launcher.kill()
            launcher.wait()
            raise PulseUnavailable("pulseaudio did not daemonize within 30 s")
        if status != 0:
            with open(log, "rb") as f:
                text = f.read().decode(errors="replace")
            raise PulseUnavailable("pulseaudio failed to start (exit status %d): %s" % (status, text))
        try:
            with open(os.path.join(self.runtime, "pulse", "pid")) as f:
                self.pid = int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            self.pid = None
        # Wait until the sink answers.
        for _ in range(100):
            try:
                sinks = subprocess.run(["pactl", "list", "short", "sinks"], env=self._run_env(),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, timeout=10)
                if sinks.returncode == 0 and b"nullsink" in sinks.stdout:
                    return
            except subprocess.TimeoutExpired:
                pass
            except FileNotFoundError:
                raise PulseUnavailable("pactl is not installed")
            time.sleep(0.1)
        raise PulseUnavailable("PulseAudio started but its null sink never answered")

    def record(self, wav):
        """Starts recording the null sink's monitor into the WAV file wav; a
        Recording, or None when the recorder ended at once."""
        with open(wav + ".log", "wb") as log:
            proc = subprocess.Popen(["parecord", "--device=nullsink.monitor", "--file-format=wav",
                                     "--rate=44100", "--channels=2", wav],
                                    env=self._run_env(), stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=log)
        # parecord makes the file once it is connected to the sink.
        for _ in range(500):
            if os.path.exists(wav):
                break
            if proc.poll() is not None:
                return None
            time.sleep(0.02)
        return Recording(proc)

    def close(self):
        if self.pid is not None:
            # Not our child (it daemonized): signal it and watch it go.
            try:
                os.kill(self.pid, signal.SIGTERM)
                for _ in range(250):
                    if not _running(self.pid):
                        break
                    time.sleep(0.02)
                if _running(self.pid):
                    os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.pid = None
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def _running(pid):
    """Whether pid is a live process (not ended, not a zombie)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


class Recording:
    """parecord recording the null sink; stop() completes the WAV file."""

    def __init__(self, proc):
        self.proc = proc

    def stop(self):
        # On SIGINT parecord finishes the WAV header before it ends.
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGINT)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class SoundStat:
    """sox's "stat" of a recording, its channels mixed into one: RMS amplitude
    (full scale 1.0), rough frequency in Hz and length in seconds, each
    negative when sox did not tell; report is sox's whole output."""

    def __init__(self, report):
        self.report = report
        self.rms = _number_after(report, "RMS     amplitude")
        self.frequency = _number_after(report, "Rough   frequency")
        self.seconds = _number_after(report, "Length (seconds)")


def sound_stat(wav, skip_seconds):
    """Measures the WAV file wav from skip_seconds on (negative: only that
    many last seconds)."""
    done = subprocess.run(["sox", wav, "-n", "trim", "%f" % skip_seconds, "remix", "-", "stat"],
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return SoundStat(done.stdout.decode(errors="replace"))


def _number_after(text, label):
    at = text.find(label)
    if at < 0:
        return -1.0
    colon = text.find(":", at)
    if colon < 0:
        return -1.0
    number = re.match(r"\s*([-+]?(nan|inf|[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?))", text[colon + 1:], re.I)
    return float(number.group(1)) if number else 0.0


# ---------------------------------------------- programs in other languages --

def run_with_sound(argv):
    """Runs argv (a test program) with a private Xvfb and PulseAudio in its
    environment (DISPLAY, XDG_RUNTIME_DIR, PULSE_SERVER) and returns its exit
    status.  When PulseAudio cannot start, GLOW_NO_SOUND says why instead,
    and the program skips what needs sound.

    The program records and measures the sink by asking us, one line at a
    time, on the pipe whose descriptor is the first number in GLOW_RECORDER;
    each answer comes on the second:
        record WAV        -> "ok", or "failed"      (starts recording into WAV)
        stop WAV          -> "ok"                   (completes WAV)
        stat SKIP WAV     -> "RMS FREQUENCY SECONDS N" and N lines of sox's
                             report (see sound_stat)"""
    with Xvfb() as x:
        env = x.env()
        pulse = None
        try:
            pulse = PulseAudio()
            env.update(pulse.env())
        except PulseUnavailable as why:
            env["GLOW_NO_SOUND"] = str(why)
        proc = None
        recordings = {}
        try:
            requests_read, requests_write = os.pipe()
            answers_read, answers_write = os.pipe()
            env["GLOW_RECORDER"] = "%d,%d" % (requests_write, answers_read)
            proc = subprocess.Popen(argv, env=env, pass_fds=(requests_write, answers_read))
            os.close(requests_write)
            os.close(answers_read)
            server = threading.Thread(target=_serve_recordings,
                                      args=(pulse, recordings, requests_read, answers_write), daemon=True)
            server.start()
            status = proc.wait()
            server.join(10)
        finally:
            if proc is not None and proc.poll() is None:
                proc.kill()
                proc.wait()
            for recording in list(recordings.values()):
                recording.stop()
            if pulse:
                pulse.close()
    return status if status >= 0 else 128 - status


def _serve_recordings(pulse, recordings, requests_fd, answers_fd):
    with os.fdopen(requests_fd, "r") as requests, os.fdopen(answers_fd, "w") as answers:
        for line in requests:
            what, _, rest = line.rstrip("\n").partition(" ")
            if what == "record":
                recording = pulse.record(rest) if pulse else None
                if recording:
                    recordings[rest] = recording
                answers.write("ok\n" if recording else "failed\n")
            elif what == "stop":
                recording = recordings.pop(rest, None)
                if recording:
                    recording.stop()
                answers.write("ok\n")
            elif what == "stat":
                skip, _, wav = rest.partition(" ")
                st = sound_stat(wav, float(skip))
                lines = st.report.splitlines()
                answers.write("%.17g %.17g %.17g %d\n" % (st.rms, st.frequency, st.seconds, len(lines)))
                answers.write("".join(l + "\n" for l in lines))
            else:
                answers.write("unknown request\n")
            answers.flush()


def main(args):
    if len(args) >= 2 and args[0] == "with-sound":
        # Stopped from outside: leave through the clean-up all the same.
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
        return run_with_sound(args[1:])
    print("usage: harness.py with-sound PROGRAM [ARGS...]", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))


# The console as the game prints it: the start-up lines up to the level's
# first output, and level 1's set-up (kept in console/level1.txt, which the
# C++ tests read too).
STARTUP = (
    "******************************\n"
    "*         GLOWMITES          *\n"
    "******************************\n"
    "Initializing\n"
    "Allegro Init OK!\n"
    "  keyboard... OK!\n"
    "  interrupts... OK!\n"
    "  mouse... OK!\n"
    "  sound... OK!\n"
    "  font rendering... OK!\n"
    "  video pages...buffer dimensions: 160 x 120... OK!\n"
    "  interrupt setup... OK!\n"
    "Setting up camera...DONE!\n"
    "Starting up..."
)
# The same where no sound device is found.
STARTUP_NO_SOUND = STARTUP.replace("  sound... OK!", "  sound...NO SOUND! OK!")


def expected_console(section):
    """The lines of one section of console/level1.txt, each ending in a
    newline: a "== name" line starts a section, "#" lines are notes, every
    other line is a console line (as support/console.cpp reads it)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "console", "level1.txt")
    lines, inside, found = [], False, False
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("=="):
                inside = line == "== " + section
                found = found or inside
            elif inside and not line.startswith("#"):
                lines.append(line + "\n")
    if not found:
        raise KeyError("no section %r in %s" % (section, path))
    return "".join(lines)


LEVEL_ONE_WITH_FILES = expected_console("level 1 with its files")
LEVEL_ONE_WITHOUT_FILES = expected_console("level 1 without its files")


def startup_ok(text):
    """The start-up lines, with or without the NO SOUND! variant (a machine
    may have no sound device at all)."""
    return text.startswith(STARTUP) or text.startswith(STARTUP_NO_SOUND)


class XvfbTest(unittest.TestCase):
    """A test with a private Xvfb (self.x, its screen screen_size) and the
    games it started (self.games), all closed at its end."""

    screen_size = "640x480"

    def setUp(self):
        self.x = Xvfb(self.screen_size)
        self.games = []

    def tearDown(self):
        for game in self.games:
            game.close()
        self.x.close()

    def start(self, program, **kw):
        """Starts program in the display (Game's keywords) with the pointer
        over its full-screen window, where keys reach it."""
        game = Game(program, self.x.env(), **kw)
        self.games.append(game)
        self.x.xdotool("mousemove", "320", "240")
        return game


class HeardTest(unittest.TestCase):
    """A test that listens: a private Xvfb (self.x), a private PulseAudio
    whose null sink can be recorded (self.pulse; the test is skipped where
    PulseAudio cannot start) and a fresh folder (self.dir), all gone at its
    end."""

    def setUp(self):
        self.x = Xvfb()
        self.addCleanup(self.x.close)
        try:
            self.pulse = PulseAudio()
        except PulseUnavailable as why:
            self.skipTest("PulseAudio cannot start here, so nothing can be heard: %s" % why)
        self.addCleanup(self.pulse.close)
        self.dir = tempfile.mkdtemp(prefix="glowmites-heard-")
        self.addCleanup(shutil.rmtree, self.dir, True)
