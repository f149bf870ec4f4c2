"""Runs the real glowmites programs under a private Xvfb and drives them with
xdotool.  Everything waits for what the program prints or writes, with
generous deadlines, so the tests hold on a slow shared machine."""

import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time

DEADLINE = 60.0  # seconds for anything to happen on a busy machine


class Xvfb:
    """A private X server with a 640x480 screen, so full screen maps 1:1."""

    def __init__(self):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "640x480x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()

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


class Game:
    """One run of a program in a fresh working folder.  data_dir, when given,
    supplies the game's files (linked into the folder); files limits them to
    those named.  The game takes its files from the first folder that holds
    "level1_c.bmp"; a folder given fewer files than all of them gets an empty
    (damaged) "level1_c.bmp" unless that is linked too, so that the game reads
    from this folder and not from the build's data folder beside the program.
    mark=False leaves that out (the game then looks further).  args are the
    program's options; cwd, when given, is the working folder instead of a
    fresh one; run_as wraps the command (for example to drop privileges)."""

    def __init__(self, program, env, data_dir=None, files=None, args=(), mark=True,
                 cwd=None, run_as=()):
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
                                     stdout=self.out, stderr=self.err,
                                     stdin=subprocess.DEVNULL)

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
    32-bit BMP."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise ValueError(path + " is not a BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bpp = struct.unpack_from("<H", data, 28)[0]
    step = bpp // 8
    stride = (width * step + 3) & ~3
    bottom_up = height > 0
    height = abs(height)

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


def wait_until(check, deadline=DEADLINE):
    """Polls check() until it is true or the deadline passes; its last value."""
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        if check():
            return True
        time.sleep(0.05)
    return check()
