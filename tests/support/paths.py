"""Where the builds under test are, for every Python test module: the
programs' folder, the game's files, the version, the install layout, the
sound tests' music writer, and for the Windows tests the cross build, the
Linux build its pictures are compared with, the Wine runner and its prefix.

CTest gives each in the environment (glow_python_tests, tests/CMakeLists.txt),
and what it gives wins.  A module run by hand from the top of the source tree
(HACKING.md, "Running one test") finds the folders scripts/build.sh and
scripts/windows.sh make, build/ and build-windows/, unless the environment
names others.  This is the only place that reads them, so the modules import
without the environment and agree on its defaults."""

import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def _given(name, default):
    """The environment's value of name, default where it gives none."""
    return os.environ.get(name) or default


def _path(name, default):
    """A folder or file the environment may name, made absolute: the tests
    run the programs from folders of their own."""
    return os.path.abspath(_given(name, default))


def project_version():
    """The version of the top CMakeLists.txt's project() line, as CMake has
    it in PROJECT_VERSION."""
    path = os.path.join(ROOT, "CMakeLists.txt")
    with open(path) as f:
        match = re.search(r"^\s*project\s*\(\s*glowmites\s+VERSION\s+([0-9][0-9.]*)", f.read(), re.M | re.I)
    if not match:
        raise ValueError("no project(glowmites VERSION ...) line in " + path)
    return match.group(1)


# The build under test: its programs and the game's files generated there.
BIN = _path("GLOW_BIN_DIR", os.path.join(ROOT, "build"))
DATA = _path("GLOW_DATA_DIR", os.path.join(BIN, "data"))
VERSION = _given("GLOW_VERSION", project_version())
# What the build promises to install (tests/install/CMakeLists.txt writes it).
LAYOUT = _path("GLOW_LAYOUT", os.path.join(BIN, "tests", "install", "layout.json"))
# The sound tests' encoder of a tone (tests/sound's write_test_music).
WRITE_TEST_MUSIC = _path("GLOW_WRITE_TEST_MUSIC", os.path.join(BIN, "tests", "sound", "write_test_music"))

# The Windows tests: there GLOW_BIN_DIR and GLOW_DATA_DIR name the cross
# build, and the Linux build beside it supplies the programs and the files
# the Windows ones are compared with.
WIN_BIN = _path("GLOW_BIN_DIR", os.path.join(ROOT, "build-windows"))
WIN_DATA = _path("GLOW_DATA_DIR", os.path.join(WIN_BIN, "data"))
LINUX_BIN = _path("GLOW_LINUX_BIN_DIR", os.path.join(ROOT, "build"))
WINE_RUN = _path("GLOW_WINE_RUN", os.path.join(ROOT, "tests", "windows", "wine_run.sh"))
# The Wine prefix wine_run.sh uses when it is not told one.
WINEPREFIX = _path("GLOW_WINEPREFIX", os.path.join(ROOT, "build-windows", "wine"))
OBJDUMP = _given("GLOW_OBJDUMP", "x86_64-w64-mingw32-objdump")
