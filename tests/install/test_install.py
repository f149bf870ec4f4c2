"""The installation and the Debian package: desktop entries and the AppStream
entry pass their validators and name what is installed, the icons have
their sizes and look like a tile with the glowmite on it, the manual renders
cleanly and covers the programs' interface, a staged install holds exactly
the listed files, and cpack makes glowmites_<version>_<arch>.deb of the same
files under /usr with the dependencies found by dpkg-shlibdeps."""

import configparser
import os
import posixpath
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zlib

from staging import ICON_SIZES, PROGRAMS, expected_files, layout, stage

LAYOUT = layout()
APP = LAYOUT["app_id"]
ENTRIES = {APP: "glowmites-mouse", APP + ".Camera": "glowmites-camera"}


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def read_png(path):
    """(width, height, colour type, rows of RGBA tuples) of an 8-bit,
    non-interlaced PNG; rows only for RGBA (colour type 6)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, ctype, _, _, interlace = header
    if depth != 8 or ctype != 6 or interlace != 0:
        return width, height, ctype, None
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        prev = line
    return width, height, ctype, rows


def desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path)
    return parser["Desktop Entry"]


def dist(name):
    return os.path.join(LAYOUT["dist_dir"], name)


class StagedTest(unittest.TestCase):
    """A fresh staged install for the cases of a class."""

    @classmethod
    def setUpClass(cls):
        cls.staged = stage(LAYOUT)

    @classmethod
    def tearDownClass(cls):
        cls.staged.close()


class DesktopEntries(StagedTest):
    def test_both_entries_pass_desktop_file_validate(self):
        for entry in ENTRIES:
            with self.subTest(entry=entry):
                done = run(["desktop-file-validate", dist(entry + ".desktop")])
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                self.assertEqual(done.stdout.strip(), "", "warnings or hints")

    def test_each_entry_starts_an_installed_program_with_an_installed_icon(self):
        for entry, program in ENTRIES.items():
            with self.subTest(entry=entry):
                e = desktop_entry(self.staged.path(os.path.join(LAYOUT["datarootdir"], "applications",
                                                                entry + ".desktop")))
                self.assertEqual(e["Exec"].split()[0], program)
                self.assertEqual(e["TryExec"], program)
                self.assertTrue(os.access(self.staged.program(program), os.X_OK))
                self.assertEqual(e["Icon"], entry)
                for size in ICON_SIZES:
                    icon = os.path.join(LAYOUT["datarootdir"], "icons", "hicolor", "%dx%d" % (size, size),
                                        "apps", entry + ".png")
                    self.assertTrue(os.path.isfile(self.staged.path(icon)), icon)
                self.assertIn("Game", e["Categories"].split(";"))
                self.assertIn("ActionGame", e["Categories"].split(";"))
        camera = desktop_entry(dist(APP + ".Camera.desktop"))
        self.assertIn("webcam", camera["Comment"].lower())


class Metainfo(StagedTest):
    def test_passes_appstreamcli_validate(self):
        done = run(["appstreamcli", "validate", "--no-net", dist(APP + ".metainfo.xml")])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertNotRegex(done.stdout, r"(?m)^[EW]:", done.stdout)

    def test_names_the_installed_desktop_entries_and_programs(self):
        path = os.path.join(LAYOUT["datarootdir"], "metainfo", APP + ".metainfo.xml")
        root = ET.parse(self.staged.path(path)).getroot()
        self.assertEqual(root.findtext("id"), APP)
        self.assertEqual(root.find("releases/release").get("version"), LAYOUT["version"])
        self.assertTrue(root.find("description/p").text.strip())
        launchables = [l.text for l in root.findall("launchable[@type='desktop-id']")]
        self.assertEqual(sorted(launchables), sorted(e + ".desktop" for e in ENTRIES))
        for desktop in launchables:
            self.assertTrue(os.path.isfile(self.staged.path(os.path.join(LAYOUT["datarootdir"], "applications",
                                                                         desktop))), desktop)
        binaries = [b.text for b in root.findall("provides/binary")]
        self.assertEqual(sorted(binaries), sorted(PROGRAMS))


class Icons(unittest.TestCase):
    def icon(self, program, size):
        return os.path.join(LAYOUT["icon_dir"], "%s_%d.png" % (program, size))

    def test_every_size_for_both_programs_has_its_dimensions(self):
        for program in PROGRAMS:
            for size in ICON_SIZES:
                with self.subTest(program=program, size=size):
                    width, height, ctype, _ = read_png(self.icon(program, size))
                    self.assertEqual((width, height), (size, size))
                    self.assertEqual(ctype, 6, "RGBA")

    def test_a_tile_on_a_transparent_ground_with_the_white_glowmite(self):
        for program in PROGRAMS:
            for size in ICON_SIZES:
                with self.subTest(program=program, size=size):
                    _, _, _, rows = read_png(self.icon(program, size))
                    last = size - 1
                    for x, y in ((0, 0), (last, 0), (0, last), (last, last)):
                        self.assertEqual(rows[y][x][3], 0, "corner %d,%d" % (x, y))
                    self.assertEqual(rows[size // 2][size // 2][3], 255, "middle")
                    whites = sum(1 for row in rows for p in row if p == (255, 255, 255, 255))
                    self.assertGreaterEqual(whites, 2, "the glowmite's two texels")
                    # Most of the tile is dark rock: the light reaches only
                    # part of it.
                    opaque = [p for row in rows for p in row if p[3] == 255]
                    dark = sum(1 for p in opaque if max(p[:3]) < 64)
                    self.assertGreater(dark, len(opaque) // 4)


class Manual(StagedTest):
    OPTIONS = ("--help", "--version", "--window", "--fullscreen", "--scale", "--data", "--camera",
               "--camera-source", "--record", "--force", "--replay", "--check-data", "--timedemo", "--frames",
               "--no-sound", "--no-music", "--volume", "--screenshots")
    VARIABLES = ("GLOWMITES_DATA", "GLOWMITES_CAMERA_SOURCE", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "DISPLAY")
    SECTIONS = ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CONTROLS", "ENVIRONMENT", "FILES", "EXIT STATUS")

    def render(self, args):
        env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="100", MANROFFSEQ="")
        done = run(["man"] + args, env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        # Bold and underline by backspacing, typographic hyphens and minus
        # signs back to plain text.
        text = re.sub(".\b", "", done.stdout)
        return text.replace("\u2010", "-").replace("\u2212", "-"), done.stderr

    def test_renders_without_warnings(self):
        # The check Debian's lintian makes of a manual page.
        env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MANROFFSEQ="")
        done = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", dist("glowmites.6.gz")], env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, "")

    def test_covers_every_option_variable_and_exit_status(self):
        text, _ = self.render(["-l", dist("glowmites.6.gz")])
        for section in self.SECTIONS:
            self.assertRegex(text, r"(?m)^%s$" % section)
        # Every option and variable heads a paragraph of its own.
        for word in self.OPTIONS + self.VARIABLES:
            self.assertRegex(text, r"(?m)^ +%s( |$)" % re.escape(word), word)
        for program in PROGRAMS:
            self.assertRegex(text, r"(?m)^ +%s \[option" % program, program)
        status = text[text.index("\nEXIT STATUS"):]
        for code in "01234":
            self.assertRegex(status, r"(?m)^\s+%s\s" % code)
        self.assertRegex(status, r"(?m)^\s+129, 130, 143\s")
        self.assertIn(LAYOUT["installed_data_dir"], text)
        self.assertIn("glowmites " + LAYOUT["version"], text)

    def test_both_program_names_open_it(self):
        manpath = self.staged.path(LAYOUT["mandir"])
        whole, _ = self.render(["-M", manpath, "glowmites"])
        self.assertIn("GLOWMITES(6)", whole)
        for program in PROGRAMS:
            with self.subTest(program=program):
                text, _ = self.render(["-M", manpath, program])
                self.assertEqual(text, whole)


class StagedInstall(StagedTest):
    def test_holds_exactly_the_listed_files(self):
        self.assertEqual(self.staged.files(), expected_files(LAYOUT))
        for program in PROGRAMS:
            with open(self.staged.program(program), "rb") as f:
                self.assertEqual(f.read(4), b"\x7fELF", program)
            self.assertTrue(os.access(self.staged.program(program), os.X_OK), program)

    def test_game_files_are_the_builds(self):
        for name in LAYOUT["game_files"]:
            with open(os.path.join(self.staged.data_dir(), name), "rb") as a, \
                    open(os.path.join(LAYOUT["data_dir"], name), "rb") as b:
                self.assertTrue(a.read() == b.read(), name)
        self.assertFalse([n for n in os.listdir(self.staged.data_dir()) if n.endswith(".png")],
                         "icons among the game's files")

    def test_programs_find_the_data_folder_beside_themselves(self):
        # The path the programs try last, relative to their own folder, leads
        # to the data folder however the prefix was moved.
        bindir = os.path.dirname(self.staged.program(PROGRAMS[0]))
        beside = os.path.join(bindir, LAYOUT["data_from_bindir"])
        self.assertTrue(os.path.samefile(beside, self.staged.data_dir()))
        self.assertEqual(LAYOUT["installed_data_dir"],
                         posixpath.join(LAYOUT["prefix"], LAYOUT["datadir"]))


class Package(unittest.TestCase):
    """One cpack run of the build tree into a fresh folder."""

    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="glowmites-deb-")
        cls.cpack = run([LAYOUT["cpack"], "-G", "DEB", "-B", cls.out,
                         "--config", os.path.join(LAYOUT["build_dir"], "CPackConfig.cmake")],
                        cwd=LAYOUT["build_dir"])
        cls.arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        cls.deb = os.path.join(cls.out, "glowmites_%s_%s.deb" % (LAYOUT["version"], cls.arch))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def setUp(self):
        self.assertEqual(self.cpack.returncode, 0, self.cpack.stdout + self.cpack.stderr)
        self.assertTrue(os.path.isfile(self.deb), "no %s among %s" % (self.deb, os.listdir(self.out)))

    def field(self, name):
        done = run(["dpkg-deb", "-f", self.deb, name])
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.rstrip("\n")

    def test_deb_name_and_control_fields(self):
        for name, value in (("Package", "glowmites"), ("Version", LAYOUT["version"]), ("Section", "games"),
                            ("Architecture", self.arch), ("Priority", "optional")):
            self.assertEqual(self.field(name), value, name)
        self.assertRegex(self.field("Maintainer"), r"^\S.* <[^@ ]+@[^@ ]+>$")
        description = self.field("Description").split("\n")
        self.assertTrue(description[0].strip(), "a summary line")
        self.assertGreaterEqual(len(description), 2, "an extended description")
        self.assertTrue(all(line.startswith(" ") for line in description[1:]), description)

    def linked_packages(self, program):
        """The Debian packages that hold the shared libraries a program
        names (NEEDED), found through dpkg's own file lists."""
        binary = os.path.join(LAYOUT["build_dir"], program)
        needed = re.findall(r"NEEDED\s+(\S+)", run(["objdump", "-p", binary]).stdout)
        where = dict(re.findall(r"^\s*(\S+) => (/\S+)", run(["ldd", binary]).stdout, re.M))
        packages = set()
        for lib in needed:
            path = where[lib]
            candidates = [path, os.path.realpath(path)]
            candidates += ["/usr" + c for c in candidates if not c.startswith("/usr/")]
            candidates += [c[len("/usr"):] for c in candidates if c.startswith("/usr/")]
            for candidate in candidates:
                done = run(["dpkg", "-S", candidate])
                if done.returncode == 0:
                    packages.add(done.stdout.split(":")[0].strip())
                    break
            else:
                self.fail("no package holds %s (%s)" % (lib, path))
        return packages

    def test_deb_depends_on_the_libraries_the_programs_link(self):
        depends = {re.split(r"[\s(]", d.strip())[0] for d in self.field("Depends").split(",")}
        wanted = set()
        for program in PROGRAMS:
            wanted |= self.linked_packages(program)
        self.assertLessEqual({"liballegro4.4", "libvorbisfile3", "libmpg123-0", "libc6"}, wanted)
        self.assertLessEqual(wanted, depends)

    def test_deb_holds_the_install_under_usr(self):
        listing = run(["dpkg-deb", "-c", self.deb])
        self.assertEqual(listing.returncode, 0, listing.stderr)
        found = {}
        for line in listing.stdout.splitlines():
            parts = line.split(None, 5)
            mode, owner, path = parts[0], parts[1], parts[5]
            self.assertEqual(owner, "root/root", path)
            if mode.startswith("d"):
                continue
            target = None
            if mode.startswith("l"):
                path, target = path.split(" -> ")
            self.assertTrue(path.startswith("./usr/"), path)
            found[path[len("./usr/"):]] = target
            if path.endswith(tuple("/" + p for p in PROGRAMS)):
                self.assertEqual(mode, "-rwxr-xr-x", path)
        self.assertEqual(found, expected_files(LAYOUT))
        # The programs in /usr/<bindir> reach /usr/<datadir> by the relative
        # path they try when the compiled-in folder is not there.
        beside = posixpath.normpath(posixpath.join("/usr", LAYOUT["bindir"], LAYOUT["data_from_bindir"]))
        self.assertEqual(beside, posixpath.join("/usr", LAYOUT["datadir"]))


if __name__ == "__main__":
    unittest.main()
