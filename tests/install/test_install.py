"""The installation and the Debian package: desktop entries and the AppStream
entry pass their validators and name what is installed, the icons have
their sizes and look like a tile with the glowmite on it, the manual renders
cleanly and covers the programs' interface, a staged install holds exactly
the listed files, and cpack makes three Debian packages of the same files
under /usr (glowmites: the mouse program; glowmites-camera: the camera
program; glowmites-data: the game's files) with the dependencies found by
dpkg-shlibdeps, none of OpenCV for the mouse program's pair, each lint-clean,
with its copyright file and changelog, and the three install together and
purge without a trace."""

import configparser
import gzip
import os
import posixpath
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

from tests.install.staging import ICON_SIZES, PACKAGES, PROGRAMS, component_files, expected_files, layout, stage
from tests.support.png import read_png

LAYOUT = layout()
APP = LAYOUT["app_id"]
ENTRIES = {APP: "glowmites-mouse", APP + ".camera": "glowmites-camera"}


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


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
        camera = desktop_entry(dist(APP + ".camera.desktop"))
        self.assertIn("webcam", camera["Comment"].lower())


class Metainfo(StagedTest):
    def test_passes_appstreamcli_validate_pedantic(self):
        for entry in ENTRIES:
            with self.subTest(entry=entry):
                done = run(["appstreamcli", "validate", "--pedantic", "--no-net", dist(entry + ".metainfo.xml")])
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                # Not even a pedantic note (P:), an info (I:) or a warning.
                self.assertNotRegex(done.stdout, r"(?m)^[EWIP]:", done.stdout)

    def test_each_names_its_installed_desktop_entry_and_program(self):
        for entry, program in ENTRIES.items():
            with self.subTest(entry=entry):
                path = os.path.join(LAYOUT["datarootdir"], "metainfo", entry + ".metainfo.xml")
                root = ET.parse(self.staged.path(path)).getroot()
                self.assertEqual(root.findtext("id"), entry)
                self.assertEqual(root.findtext("id"), root.findtext("id").lower(), "a lower-case id")
                self.assertTrue(root.findtext("url[@type='homepage']").startswith("https://"))
                self.assertEqual(root.find("releases/release").get("version"), LAYOUT["version"])
                self.assertTrue(root.find("description/p").text.strip())
                launchables = [l.text for l in root.findall("launchable[@type='desktop-id']")]
                self.assertEqual(launchables, [entry + ".desktop"])
                self.assertTrue(os.path.isfile(self.staged.path(os.path.join(LAYOUT["datarootdir"],
                                                                             "applications", entry + ".desktop"))))
                self.assertEqual([b.text for b in root.findall("provides/binary")], [program])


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
               "--fullscreen-640", "--no-sound", "--no-music", "--volume", "--screenshots")
    VARIABLES = ("GLOWMITES_DATA", "GLOWMITES_CAMERA_SOURCE", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "DISPLAY",
                 "GLOWMITES_SOUND_DEBUG", "GLOWMITES_LIGHTING")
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


def package_names(field):
    """The package names of a Depends-like field, first of each alternative."""
    return {re.split(r"[\s(:]", d.strip().split("|")[0].strip())[0] for d in field.split(",") if d.strip()}


def installed_closure(field):
    """Every package that the packages of a Depends field pull in, followed
    through the Depends and Pre-Depends of the packages dpkg has installed
    (the build machine has every library the programs link): {name}.  Of
    alternatives, the first installed one; a virtual name, its installed
    provider."""
    listing = run(["dpkg-query", "-W", "-f", "${Package}\t${db:Status-Abbrev}\t${Depends}, ${Pre-Depends}\t"
                   "${Provides}\n"]).stdout
    depends, providers = {}, {}
    for line in listing.splitlines():
        name, status, deps, provides = line.split("\t")
        if not status.startswith("ii"):
            continue
        depends[name] = deps
        for virtual in package_names(provides):
            providers.setdefault(virtual, name)

    def choose(alternatives):
        for alt in alternatives.split("|"):
            name = re.split(r"[\s(:]", alt.strip())[0]
            if name in depends:
                return name
            if name in providers:
                return providers[name]
        return None

    found, todo = set(), [d for d in field.split(",") if d.strip()]
    while todo:
        name = choose(todo.pop())
        if name and name not in found:
            found.add(name)
            todo += [d for d in depends[name].split(",") if d.strip()]
    return found


class StagedParts(unittest.TestCase):
    def test_each_component_installs_its_package_part_with_its_debian_files(self):
        parts = component_files(LAYOUT)
        for package, component in PACKAGES.items():
            with self.subTest(component=component):
                staged = stage(LAYOUT, ["--component", component])
                try:
                    found = staged.files()
                finally:
                    staged.close()
                doc = os.path.join(LAYOUT["datarootdir"], "doc", package)
                debian = {os.path.join(doc, "copyright"): None, os.path.join(doc, "changelog.Debian.gz"): None,
                          os.path.join(LAYOUT["datarootdir"], "lintian", "overrides", package): None}
                self.assertEqual(found, dict(parts[component], **debian))

    def test_strip_installs_the_programs_without_symbols(self):
        def sections(path):
            return set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", run(["readelf", "-S", "-W", path]).stdout, re.M))

        plain, stripped = stage(LAYOUT), stage(LAYOUT, ["--strip"])
        try:
            for program in PROGRAMS:
                with self.subTest(program=program):
                    self.assertIn(".symtab", sections(plain.program(program)))
                    self.assertIn(".debug_info", sections(plain.program(program)))
                    self.assertEqual(sections(stripped.program(program)) & {".symtab", ".debug_info"}, set())
                    self.assertLess(os.path.getsize(stripped.program(program)),
                                    os.path.getsize(plain.program(program)) // 4)
            self.assertEqual(stripped.files(), plain.files())
        finally:
            plain.close()
            stripped.close()


class Package(unittest.TestCase):
    """One cpack run of the build tree into a fresh folder: the three
    packages, one for each install component."""

    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="glowmites-deb-")
        cls.cpack = run([LAYOUT["cpack"], "-G", "DEB", "-B", cls.out,
                         "--config", os.path.join(LAYOUT["build_dir"], "CPackConfig.cmake")],
                        cwd=LAYOUT["build_dir"])
        cls.arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        cls.version = LAYOUT["version"] + "-" + LAYOUT["debian_revision"]
        cls.debs = {name: os.path.join(cls.out, "%s_%s_%s.deb" % (name, cls.version,
                                                                    "all" if name == "glowmites-data" else cls.arch))
                    for name in PACKAGES}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def setUp(self):
        self.assertEqual(self.cpack.returncode, 0, self.cpack.stdout + self.cpack.stderr)
        debs = sorted(n for n in os.listdir(self.out) if n.endswith(".deb"))
        self.assertEqual(debs, sorted(os.path.basename(d) for d in self.debs.values()))

    def field(self, package, name):
        done = run(["dpkg-deb", "-f", self.debs[package], name])
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.rstrip("\n")

    def contents(self, package):
        """{path under /usr: link target or None} of a package, after
        checking owner and modes."""
        listing = run(["dpkg-deb", "-c", self.debs[package]])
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
            if path in tuple("./usr/%s/%s" % (LAYOUT["bindir"], p) for p in PROGRAMS):
                self.assertEqual(mode, "-rwxr-xr-x", path)
            else:
                self.assertIn(mode, ("-rw-r--r--", "lrwxrwxrwx"), path)
        return found

    def debian_files(self, package):
        files = {os.path.join(LAYOUT["datarootdir"], "doc", package, name): None
                 for name in ("copyright", "changelog.Debian.gz")}
        files[os.path.join(LAYOUT["datarootdir"], "lintian", "overrides", package)] = None
        return files

    def test_deb_names_and_control_fields(self):
        for package in PACKAGES:
            arch = "all" if package == "glowmites-data" else self.arch
            with self.subTest(package=package):
                for name, value in (("Package", package), ("Version", self.version), ("Section", "games"),
                                    ("Architecture", arch), ("Priority", "optional"), ("Source", "glowmites")):
                    self.assertEqual(self.field(package, name), value, name)
                self.assertRegex(self.field(package, "Maintainer"), r"^\S.* <[^@ ]+@[^@ ]+>$")
                self.assertRegex(self.field(package, "Homepage"), r"^https://")
                description = self.field(package, "Description").split("\n")
                self.assertTrue(description[0].strip(), "a summary line")
                self.assertGreaterEqual(len(description), 2, "an extended description")
                self.assertTrue(all(line.startswith(" ") for line in description[1:]), description)
        # Each summary tells its package from the others.
        summaries = {self.field(p, "Description").split("\n")[0] for p in PACKAGES}
        self.assertEqual(len(summaries), len(PACKAGES))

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

    def test_each_depends_on_the_libraries_its_program_links_and_on_the_others(self):
        cases = (  # package, program, the packages of ours it depends on
            ("glowmites", "glowmites-mouse", {"glowmites-data"}),
            ("glowmites-camera", "glowmites-camera", {"glowmites"}),
        )
        for package, program, ours in cases:
            with self.subTest(package=package):
                field = self.field(package, "Depends")
                depends = package_names(field)
                wanted = self.linked_packages(program)
                self.assertLessEqual({"liballegro4.4", "libvorbisfile3", "libmpg123-0", "libc6"}, wanted)
                self.assertLessEqual(wanted, depends)
                for name in ours:
                    self.assertIn("%s (= %s)" % (name, self.version), field)
        self.assertEqual(self.field("glowmites-data", "Depends"), "")

    def test_the_mouse_program_and_the_game_files_need_no_opencv(self):
        linked = run(["ldd", os.path.join(LAYOUT["build_dir"], "glowmites-mouse")]).stdout
        self.assertNotIn("libopencv", linked)
        self.assertIn("libopencv", run(["ldd", os.path.join(LAYOUT["build_dir"], "glowmites-camera")]).stdout)
        # What installing the pair pulls in, and what the camera adds: the
        # same walk must find OpenCV for the camera, or it proves nothing.
        pair = ", ".join(self.field(p, "Depends") for p in ("glowmites", "glowmites-data") if self.field(p, "Depends"))
        self.assertNotIn("opencv", self.field("glowmites", "Depends"))
        pulled = installed_closure(pair)
        self.assertIn("liballegro4.4", pulled)
        self.assertEqual([p for p in pulled if "opencv" in p], [])
        camera = installed_closure(self.field("glowmites-camera", "Depends").replace(
            "glowmites (= %s)" % self.version, pair))
        self.assertTrue([p for p in camera if p.startswith("libopencv-videoio")], sorted(camera))

    def test_debs_hold_the_install_under_usr_split_by_component(self):
        parts = component_files(LAYOUT)
        together = {}
        for package, component in PACKAGES.items():
            with self.subTest(package=package):
                found = self.contents(package)
                self.assertEqual(found, dict(parts[component], **self.debian_files(package)))
                together.update(parts[component])
        self.assertEqual(together, expected_files(LAYOUT))
        # The programs in /usr/<bindir> reach /usr/<datadir> by the relative
        # path they try when the compiled-in folder is not there.
        beside = posixpath.normpath(posixpath.join("/usr", LAYOUT["bindir"], LAYOUT["data_from_bindir"]))
        self.assertEqual(beside, posixpath.join("/usr", LAYOUT["datadir"]))

    def extract(self, package):
        where = tempfile.mkdtemp(prefix="glowmites-x-", dir=self.out)
        done = run(["dpkg-deb", "-x", self.debs[package], where])
        self.assertEqual(done.returncode, 0, done.stderr)
        return os.path.join(where, "usr", "share", "doc", package)

    def test_each_has_a_dep5_copyright_and_its_changelog(self):
        for package in PACKAGES:
            with self.subTest(package=package):
                doc = self.extract(package)
                with open(os.path.join(doc, "copyright")) as f:
                    copyright = f.read()
                self.assertTrue(copyright.startswith(
                    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
                self.assertRegex(copyright, r"(?m)^Files: \*$")
                self.assertRegex(copyright, r"(?m)^License: Expat$")
                self.assertIn(" Permission is hereby granted, free of charge", copyright)
                with gzip.open(os.path.join(doc, "changelog.Debian.gz"), "rt") as f:
                    changelog = f.read()
                self.assertTrue(changelog.startswith("glowmites (%s) unstable; urgency=medium\n" % self.version),
                                changelog)
                parsed = run(["dpkg-parsechangelog", "-l", os.path.join(doc, "changelog.Debian.gz"),
                              "-S", "Version"])
                self.assertEqual(parsed.stdout.strip(), self.version, parsed.stderr)

    def test_lintian_finds_no_errors_or_warnings(self):
        done = run(["lintian", "--allow-root", "--display-info", "--show-overrides"] + list(self.debs.values()))
        self.assertNotEqual(done.returncode, 127, "lintian is not installed (scripts/install-deps.sh)")
        bad = [line for line in done.stdout.splitlines() if re.match(r"^[EW]: ", line)]
        self.assertEqual(bad, [], done.stdout + done.stderr)
        # Overridden, each with its reason: the two spellings the console
        # keeps on purpose, in both programs, and the first changelog entry
        # closing no Debian bug, in every package; nothing else.
        overridden = sorted(re.sub(r" \[.*", "", line) for line in done.stdout.splitlines()
                            if line.startswith("O: "))
        wanted = ["O: %s: spelling-error-in-binary %s" % (p, w) for p in ("glowmites", "glowmites-camera")
                  for w in ("Beggining Beginning", "enviroment environment")]
        wanted += ["O: %s: initial-upload-closes-no-bugs" % p for p in PACKAGES]
        self.assertEqual(overridden, sorted(wanted))

    def test_install_together_into_an_empty_root_and_purge_without_a_trace(self):
        if os.geteuid() != 0:
            self.skipTest("dpkg --root installs as root")
        root = tempfile.mkdtemp(prefix="glowmites-root-", dir=self.out)
        admin = os.path.join(root, "var", "lib", "dpkg")
        for sub in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(admin, sub))
        for name in ("status", "available"):
            open(os.path.join(admin, name), "w").close()
        before = set(os.listdir(root))
        dpkg = ["dpkg", "--root=" + root, "--log=/dev/null"]
        # The libraries are not in the empty root: only they are forced.
        done = run(dpkg + ["--force-depends", "-i"] + list(self.debs.values()))
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        for package in PACKAGES:
            status = run(["dpkg-query", "--admindir=" + admin, "-W", "-f", "${db:Status-Abbrev}", package])
            self.assertEqual(status.stdout.strip(), "ii", package)
        usr = os.path.join(root, "usr")
        for rel, target in expected_files(LAYOUT).items():
            path = os.path.join(usr, rel)
            self.assertTrue(os.path.exists(path), rel)  # a link resolves inside the root
        for program in PROGRAMS:
            self.assertTrue(os.access(os.path.join(usr, LAYOUT["bindir"], program), os.X_OK))
        done = run(dpkg + ["--purge"] + list(PACKAGES))
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(set(os.listdir(root)), before)
        left = []
        for top, dirs, names in os.walk(os.path.join(root, "var")):
            left += [os.path.relpath(os.path.join(top, n), admin) for n in names]
        # dpkg's own records, none of them about our packages.
        self.assertEqual([n for n in left if "glowmites" in n], [])
        self.assertEqual(run(["dpkg-query", "--admindir=" + admin, "-W"]).stdout.strip(), "")


if __name__ == "__main__":
    unittest.main()
