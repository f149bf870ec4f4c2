"""What Windows players download, checked on the build machine and under
Wine on a private Xvfb: each program carries the generated icon under the
name Allegro gives its window, and its version information; the zip holds
exactly the two stripped programs, the game's files, README.txt and
LICENSE.txt; the installer installs silently for the current user into its
own Wine prefix (files, Start-menu shortcuts to the programs, an uninstall
entry under HKCU), the installed game starts in its shortcut's folder,
plays a Linux golden route from its own data folder with the Linux frames
and plays in its window, saving a shot into the player's Pictures, and the
silent uninstall leaves the prefix as it found it, keeping only what the
player put there (that shot among it).

The packages are made by the windows-packages target of the cross build
(dist/windows).  Its folder is GLOW_BIN_DIR; the Linux build
(GLOW_LINUX_BIN_DIR) holds the generator's list of the game's files and the
icons.  Each case is skipped, saying why, when Wine or a package is
missing."""

import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import zipfile

from tests.support.harness import DEADLINE, Game, Xvfb, press_escape, visible_window, wait_until, window_geometry
from tests.support.paths import LINUX_BIN, VERSION
from tests.support.paths import WIN_BIN as BIN

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game", "golden")
NAME = "glowmites-%s-win64" % VERSION
ZIP = os.path.join(BIN, "packages", NAME + ".zip")
SETUP = os.path.join(BIN, "packages", NAME + "-setup.exe")
PROGRAMS = {"glowmites-mouse.exe": "Glowmites", "glowmites-camera.exe": "Glowmites Candle"}
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Glowmites"
ICO_SIZES = (16, 32, 48, 256)


def game_files():
    with open(os.path.join(LINUX_BIN, "assets.list")) as f:
        return [line.strip() for line in f if line.strip()]


def packaged_files():
    """Every file of a package, relative to its folder, '/' between parts."""
    return {*PROGRAMS, "README.txt", "LICENSE.txt", *("data/" + name for name in game_files())}


def need_packages(test):
    for path in (ZIP, SETUP):
        if not os.path.isfile(path):
            test.skipTest("%s is missing: cmake --build build-windows --target windows-packages" % path)


def need_wine(test):
    for tool in ("wine", "wineserver", "wineboot"):
        if not shutil.which(tool):
            test.skipTest("%s is not installed (sh scripts/install-deps.sh --windows)" % tool)


# ------------------------------------------------------------- readers --

def pe_resources(data):
    """The resources of a PE file (bytes): {(type, name): bytes} with the
    first language of each; names are numbers or upper-case strings (as
    Windows compares them).  Also the names of its sections."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<HxxxxxxxxxxxxH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)
    table = optional + optional_size
    spans, names = [], []
    for i in range(sections):
        at = table + 40 * i
        names.append(data[at:at + 8].rstrip(b"\0").decode("latin-1"))
        size, rva, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
        spans.append((rva, max(size, raw_size), raw))

    def offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("RVA %#x outside every section" % rva)

    base = offset(resource_rva) if resource_rva else None

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, directory + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, directory + 16 + 8 * i)
            if name & 0x80000000:
                at = base + (name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", data, at)[0]
                name = data[at + 2:at + 2 + 2 * length].decode("utf-16-le").upper()
            yield name, target

    found = {}
    if base is not None:
        for kind, types in entries(base):
            for name, languages in entries(base + (types & 0x7FFFFFFF)):
                _, leaf = next(entries(base + (languages & 0x7FFFFFFF)))
                rva, size = struct.unpack_from("<II", data, base + leaf)
                found[(kind, name)] = data[offset(rva):offset(rva) + size]
    return found, names


RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16


def version_strings(block):
    """The strings of a VERSIONINFO resource ({"FileDescription": ...}) and
    its fixed file version as four numbers."""
    strings, fixed = {}, None

    def node(at, end, depth):
        nonlocal fixed
        while at + 6 <= end:
            length, value_length, text = struct.unpack_from("<HHH", block, at)
            if length == 0:
                break
            key_end = at + 6
            while block[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = block[at + 6:key_end].decode("utf-16-le")
            value_at = (key_end + 2 + 3) & ~3
            value_size = value_length * 2 if text else value_length
            if key == "VS_VERSION_INFO" and value_length >= 52:
                ms, ls = struct.unpack_from("<II", block, value_at + 8)
                fixed = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
            elif depth == 3 and text:
                strings[key] = block[value_at:value_at + value_size].decode("utf-16-le").rstrip("\0")
            children = (value_at + value_size + 3) & ~3
            node(children, at + length, depth + 1)
            at = (at + length + 3) & ~3

    node(0, len(block), 0)
    return strings, fixed


def ico_pictures(data):
    """The pictures of an .ico file: [(width, height, bytes)]."""
    count = struct.unpack_from("<H", data, 4)[0]
    pictures = []
    for i in range(count):
        width, height, _, _, _, _, size, at = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        pictures.append((width or 256, height or 256, data[at:at + size]))
    return pictures


def read_shortcut(path):
    """A Windows shortcut (.lnk): its target path, working folder, icon
    file and icon index."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"L\0\0\0":
        raise ValueError(path + " is not a shortcut")
    flags = struct.unpack_from("<I", data, 20)[0]
    icon_index = struct.unpack_from("<i", data, 56)[0]
    at, target = 76, None
    if flags & 0x1:  # an item id list
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & 0x2:  # link information: the local path
        size, header, info_flags, _, local = struct.unpack_from("<IIIII", data, at)
        if info_flags & 0x1:
            if header >= 0x24:
                wide = at + struct.unpack_from("<I", data, at + 28)[0]
                end = wide
                while data[end:end + 2] != b"\0\0":
                    end += 2
                target = data[wide:end].decode("utf-16-le")
            else:
                target = data[at + local:data.index(b"\0", at + local)].decode("latin-1")
        at += size
    strings = {}
    for bit, key in ((0x4, "description"), (0x8, "relative"), (0x10, "folder"), (0x20, "arguments"),
                     (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            if flags & 0x80:  # Unicode strings
                strings[key] = data[at + 2:at + 2 + 2 * count].decode("utf-16-le").rstrip("\0")
                at += 2 + 2 * count
            else:
                strings[key] = data[at + 2:at + 2 + count].decode("latin-1").rstrip("\0")
                at += 2 + count
    return target, strings.get("folder"), strings.get("icon"), icon_index


def same_path(a, b):
    return a is not None and b is not None and a.rstrip("\\").lower() == b.rstrip("\\").lower()


# ---------------------------------------------------------- the checks --

class Resources(unittest.TestCase):
    """The programs as the zip and the installer carry them."""

    def setUp(self):
        need_packages(self)

    def test_each_program_carries_its_icon_for_allegro_and_its_version(self):
        with zipfile.ZipFile(ZIP) as z:
            for program, description in PROGRAMS.items():
                with self.subTest(program=program):
                    resources, sections = pe_resources(z.read(NAME + "/" + program))
                    # Allegro gives its window the icon named allegro_icon;
                    # as the only icon it is also the one Explorer shows.
                    groups = [name for kind, name in resources if kind == RT_GROUP_ICON]
                    self.assertEqual(groups, ["ALLEGRO_ICON"])
                    group = resources[(RT_GROUP_ICON, "ALLEGRO_ICON")]
                    count = struct.unpack_from("<H", group, 4)[0]
                    with open(os.path.join(LINUX_BIN, "icons", program[:-4] + ".ico"), "rb") as f:
                        generated = ico_pictures(f.read())
                    self.assertEqual([(w, h) for w, h, _ in generated], [(n, n) for n in ICO_SIZES])
                    self.assertEqual(count, len(generated))
                    for i, (width, height, picture) in enumerate(generated):
                        w, h, _, _, _, _, _, number = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
                        self.assertEqual((w or 256, h or 256), (width, height))
                        self.assertEqual(resources[(RT_ICON, number)], picture,
                                         "the %d-pixel picture is the generated one" % width)
                    strings, fixed = version_strings(resources[(RT_VERSION, 1)])
                    self.assertEqual(strings.get("FileDescription"), description)
                    self.assertEqual(strings.get("ProductName"), "Glowmites")
                    self.assertEqual(strings.get("OriginalFilename"), program)
                    self.assertEqual(strings.get("FileVersion"), VERSION)
                    self.assertEqual(strings.get("ProductVersion"), VERSION)
                    self.assertEqual(fixed, tuple(int(n) for n in (VERSION.split(".") + ["0"])[:4]))
                    # Stripped: no debugging sections (nor their long names).
                    self.assertEqual([s for s in sections if s.startswith((".debug", "/"))], [])


class Zip(unittest.TestCase):
    def setUp(self):
        need_packages(self)

    def test_holds_exactly_the_programs_the_game_files_readme_and_license_in_one_folder(self):
        with zipfile.ZipFile(ZIP) as z:
            names = [info.filename for info in z.infolist() if not info.is_dir()]
            self.assertEqual(sorted(names), sorted(NAME + "/" + f for f in packaged_files()))
            self.assertEqual(len(names), len(set(names)), "a file twice")
            self.assertIsNone(z.testzip())
            for name in game_files():
                with open(os.path.join(LINUX_BIN, "data", name), "rb") as f:
                    self.assertEqual(z.read(NAME + "/data/" + name), f.read(), name + " is the generator's")
            for text in ("README.txt", "LICENSE.txt"):
                body = z.read(NAME + "/" + text)
                self.assertGreater(body.count(b"\r\n"), 10, text)
                self.assertEqual(body.count(b"\n"), body.count(b"\r\n"), text + " has Windows line ends")
            self.assertIn(VERSION.encode(), z.read(NAME + "/README.txt"))
            with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "LICENSE"), "rb") as f:
                self.assertEqual(z.read(NAME + "/LICENSE.txt").replace(b"\r\n", b"\n"), f.read())


class Installer(unittest.TestCase):
    """The installer in a Wine prefix of its own (created once for the
    cases, about 15 s), on a private Xvfb."""

    @classmethod
    def setUpClass(cls):
        cls.work = None
        if not os.path.isfile(SETUP) or not shutil.which("wine"):
            return  # each case says why it is skipped
        cls.work = tempfile.mkdtemp(prefix="glowmites-installer-")
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        cls.x = Xvfb()
        cls.addClassCleanup(cls.x.close)
        cls.prefix = os.path.join(cls.work, "wine")
        os.makedirs(os.path.join(cls.work, "home"))
        cls.addClassCleanup(cls.wine, ["wineserver", "-k"], False)
        cls.wine(["wineboot", "-i"])
        users = [u for u in os.listdir(os.path.join(cls.prefix, "drive_c", "users")) if u != "Public"]
        cls.user = users[0]

    @classmethod
    def env(cls):
        env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "WINE", "GLOWMITES_"))}
        # No menu entries or file associations on the host (winemenubuilder),
        # no question for Mono or Gecko; the host's home stays untouched.
        env.update(WINEPREFIX=cls.prefix, WINEARCH="win64", WINEDEBUG="-all", HOME=os.path.join(cls.work, "home"),
                   WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d", DISPLAY=cls.x.display)
        return env

    @classmethod
    def wine(cls, args, check=True):
        """Runs a Wine command and waits until every process it started in
        the prefix has ended (an uninstaller runs on as a copy of itself)."""
        done = subprocess.run(args, env=cls.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=DEADLINE * 3)
        subprocess.run(["wineserver", "-w"], env=cls.env(), timeout=DEADLINE * 3)
        if check and done.returncode != 0:
            raise AssertionError("%s: status %d\n%s" % (args, done.returncode, done.stderr.decode(errors="replace")))
        return done

    def setUp(self):
        need_wine(self)
        need_packages(self)

    # Where things are, as Windows and as this machine see them.
    def unix(self, windows_path):
        """C:\\... in the prefix as a path on this machine."""
        self.assertTrue(windows_path[:3].upper() == "C:\\", windows_path)
        return os.path.join(self.prefix, "drive_c", *windows_path[3:].split("\\"))

    def profile(self, *parts):
        return "\\".join(["C:\\users", self.user, *parts])

    def default_folder(self):
        return self.profile("AppData", "Local", "Programs", "Glowmites")

    def menu_folder(self):
        return self.profile("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs", "Glowmites")

    def snapshot(self):
        """Every file and folder of drive C: but Windows' own folder and the
        temporary folders."""
        root = os.path.join(self.prefix, "drive_c")
        seen = set()
        for folder, dirs, files in os.walk(root):
            relative = os.path.relpath(folder, root)
            if relative == "windows" or os.path.basename(folder).lower() == "temp":
                dirs[:] = []
                continue
            seen.update(os.path.join(relative, name) for name in dirs + files)
        return seen

    def registry(self, key):
        """The values under a key ({name: text}), or None when it is absent."""
        done = self.wine(["wine", "reg", "query", key], check=False)
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.decode(errors="replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2]
        return values

    def install(self, *options):
        self.wine(["wine", SETUP, "/S", *options])

    def uninstall(self, folder):
        self.wine(["wine", folder + "\\uninstall.exe", "/S"])

    def assert_installed(self, folder):
        expected = {f.replace("/", os.sep) for f in packaged_files()} | {"uninstall.exe"}
        unix_folder = self.unix(folder)
        present = {os.path.relpath(os.path.join(d, f), unix_folder) for d, _, fs in os.walk(unix_folder) for f in fs}
        self.assertEqual(present, expected)
        for program in PROGRAMS:
            with open(os.path.join(unix_folder, program), "rb") as f:
                self.assertEqual(pe_resources(f.read())[0].keys() >= {(RT_GROUP_ICON, "ALLEGRO_ICON")}, True)
        # A shortcut for each program, started in the game's folder, with
        # the program's own icon.
        menu = self.unix(self.menu_folder())
        self.assertEqual(sorted(os.listdir(menu)), sorted(title + ".lnk" for title in PROGRAMS.values()))
        for program, title in PROGRAMS.items():
            target, working, icon, index = read_shortcut(os.path.join(menu, title + ".lnk"))
            self.assertTrue(same_path(target, folder + "\\" + program), (title, target))
            self.assertTrue(same_path(working, folder), (title, working))
            self.assertTrue(same_path(icon, folder + "\\" + program), (title, icon))
            self.assertEqual(index, 0)
        values = self.registry(UNINSTALL_KEY)
        self.assertIsNotNone(values, "no uninstall entry")
        self.assertEqual(values.get("DisplayName"), "Glowmites")
        self.assertEqual(values.get("DisplayVersion"), VERSION)
        self.assertTrue(same_path(values.get("InstallLocation"), folder), values)
        self.assertEqual(values.get("QuietUninstallString"), '"%s\\uninstall.exe" /S' % folder)

    def play_briefly(self, folder):
        """Starts the installed mouse program as its shortcut does (in the
        game's folder, no --data): it says its version; it plays a Linux
        golden route's recording to its end as a timedemo from the files in
        its data folder, which --check-data finds the same as those the
        route was recorded with (that its frames are Linux's is
        test_windows.py's to check); and it plays in its window, where S
        saves a shot into the player's Pictures\\glowmites (the game's
        folder is not where its files are) and Escape ends it.  The path of
        the first shot, as this machine sees it."""
        program = folder + "\\glowmites-mouse.exe"
        done = self.wine(["wine", program, "--version"])
        self.assertEqual(done.stdout.decode(errors="replace").strip(), "glowmites-mouse " + VERSION)
        route = os.path.join(GOLDEN, "route_1_2")
        with open(route + ".hashes") as f:
            golden = re.search(r"(\d+) passes, (\d+) ticks, frames ([0-9a-f]{16})", f.readline()).groups()
        replay = "Z:" + (route + ".glr").replace("/", "\\")
        done = subprocess.run(["wine", program, "--replay", replay, "--timedemo", "--check-data"],
                              cwd=self.unix(folder), env=self.env(), capture_output=True, timeout=DEADLINE * 5)
        err = done.stderr.decode(errors="replace")
        self.assertEqual(done.returncode, 0, err)
        summary = re.search(r"^timedemo .*: (\d+) passes, (\d+) ticks, .*frames ([0-9a-f]{16})\s*$", err, re.M)
        self.assertIsNotNone(summary, err)
        self.assertEqual(summary.groups()[:2], golden[:2], "the whole route played")
        subprocess.run(["wineserver", "-w"], env=self.env(), timeout=DEADLINE * 3)

        shots = self.unix(self.profile("Pictures", "glowmites"))
        game = Game("wine", self.env(), args=[program, "--window"], cwd=self.unix(folder))
        self.addCleanup(game.close)
        self.assertTrue(game.wait_for_output("DONE!", deadline=DEADLINE * 2), game.stdout() + game.stderr())
        window = visible_window(self.x, deadline=DEADLINE * 2)
        self.assertIsNotNone(window, game.stderr())
        left, top, width, height = window_geometry(self.x, window)
        middle = (left + width // 2, top + height // 2)
        self.x.xdotool("mousemove", *map(str, middle))
        self.x.xdotool("keydown", "s")
        try:
            self.assertTrue(wait_until(lambda: os.path.isfile(os.path.join(shots, "shot0000.bmp")), game=game),
                            game.stderr())
        finally:
            self.x.xdotool("keyup", "s")
        self.assertEqual(press_escape(self.x, game, at=middle), 0, game.stderr())
        subprocess.run(["wineserver", "-w"], env=self.env(), timeout=DEADLINE * 3)
        self.assertFalse(os.path.exists(os.path.join(self.unix(folder), "sss")))
        return os.path.join(shots, "shot0000.bmp")

    def test_silent_install_plays_and_silent_uninstall_leaves_the_prefix_as_it_was(self):
        before = self.snapshot()
        self.install()
        folder = self.default_folder()
        self.assert_installed(folder)
        shot = self.play_briefly(folder)
        self.uninstall(folder)
        self.assertTrue(os.path.isfile(shot), "the player's shot went with the game")
        after = self.snapshot()
        # The game's settings are the player's (they stay, as they would
        # after any uninstall); LocalAppData\Programs is Windows' shared
        # folder of per-user programs, made by the first of them.
        kept = {os.path.join("users", self.user, "AppData", "Local", "Programs"),
                os.path.join("users", self.user, "AppData", "Roaming", "glowmites")}
        self.assertEqual({p for p in after - before if not any(p == k or p.startswith(k + os.sep) for k in kept)},
                         set(), "left behind")
        self.assertEqual(before - after, set(), "removed what was there before")
        self.assertIsNone(self.registry(UNINSTALL_KEY), "the uninstall entry stays")

    def test_uninstall_keeps_what_the_player_added_to_the_game_folder(self):
        folder = "C:\\Games\\Glowmites"
        self.install("/D=" + folder)
        self.assert_installed(folder)
        shots = os.path.join(self.unix(folder), "sss")
        os.makedirs(shots)
        with open(os.path.join(shots, "shot0000.bmp"), "wb") as f:
            f.write(b"BM the player's")
        self.uninstall(folder)
        present = {os.path.relpath(os.path.join(d, f), self.unix(folder))
                   for d, _, fs in os.walk(self.unix(folder)) for f in fs}
        self.assertEqual(present, {os.path.join("sss", "shot0000.bmp")})
        self.assertFalse(os.path.exists(self.unix(folder + "\\data")))
        self.assertFalse(os.path.exists(self.unix(self.menu_folder())))
        self.assertIsNone(self.registry(UNINSTALL_KEY))


if __name__ == "__main__":
    unittest.main()
