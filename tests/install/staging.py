"""The build's install layout (layout.json, written by CMake: prefix, program
and data folders, app id, the game's files) and a staged install of it, as a
packager makes one with DESTDIR.  A test that runs the installed programs
uses stage() and runs Staged.program(name) from any folder: the game's files
lie where an installation keeps them, under the stage's prefix."""

import json
import os
import shutil
import subprocess
import tempfile

from tests.support.paths import LAYOUT

ICON_SIZES = (16, 32, 48, 64, 128, 256)
PROGRAMS = ("glowmites-mouse", "glowmites-camera")


def layout():
    """The install layout of the build under test (GLOW_LAYOUT names it), with
    the game's files as the generator listed them."""
    with open(LAYOUT) as f:
        lay = json.load(f)
    with open(lay["game_files_list"]) as f:
        lay["game_files"] = [line.strip() for line in f if line.strip()]
    return lay


# The Debian packages and the install component each is made of.
PACKAGES = {"glowmites": "game", "glowmites-camera": "camera", "glowmites-data": "data"}


def component_files(lay):
    """Every path an install puts under the prefix, relative to it, and
    whether it is a link, by install component: {component: {path: link
    target or None}}.  The game component holds the mouse program and what
    describes the game, camera the camera program, data the game's files."""
    app = lay["app_id"]
    share = lay["datarootdir"]
    man6 = os.path.join(lay["mandir"], "man6")
    parts = {"game": {}, "camera": {}, "data": {}}
    for name in lay["game_files"]:
        parts["data"][os.path.join(lay["datadir"], name)] = None
    for component, program, entry in (("game", "glowmites-mouse", app), ("camera", "glowmites-camera", app + ".camera")):
        files = parts[component]
        files[os.path.join(lay["bindir"], program)] = None
        files[os.path.join(share, "applications", entry + ".desktop")] = None
        for size in ICON_SIZES:
            files[os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps", entry + ".png")] = None
        files[os.path.join(share, "metainfo", entry + ".metainfo.xml")] = None
        files[os.path.join(man6, program + ".6.gz")] = "glowmites.6.gz"
    parts["game"][os.path.join(man6, "glowmites.6.gz")] = None
    for doc in ("README.md", "LICENSE"):
        parts["game"][os.path.join(lay["docdir"], doc)] = None
    return parts


def expected_files(lay):
    """Every path an install puts under the prefix, relative to it, and
    whether it is a link: {path: link target or None}."""
    files = {}
    for part in component_files(lay).values():
        files.update(part)
    return files


class Staged:
    """An install of the build into a fresh DESTDIR; root is the prefix
    inside it."""

    def __init__(self, lay, options=()):
        self.lay = lay
        self.destdir = tempfile.mkdtemp(prefix="glowmites-stage-")
        env = dict(os.environ, DESTDIR=self.destdir)
        done = subprocess.run([lay["cmake"], "--install", lay["build_dir"]] + list(options), env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if done.returncode != 0:
            raise RuntimeError("cmake --install failed:\n" + done.stdout.decode(errors="replace"))
        self.root = self.destdir + lay["prefix"]

    def path(self, relpath):
        return os.path.join(self.root, relpath)

    def program(self, name):
        return self.path(os.path.join(self.lay["bindir"], name))

    def data_dir(self):
        return self.path(self.lay["datadir"])

    def files(self):
        """{path relative to the prefix: link target or None} of everything
        installed (folders left out)."""
        found = {}
        for top, dirs, names in os.walk(self.destdir):
            for name in names + [d for d in dirs if os.path.islink(os.path.join(top, d))]:
                full = os.path.join(top, name)
                rel = os.path.relpath(full, self.root)
                found[rel] = os.readlink(full) if os.path.islink(full) else None
        return found

    def close(self):
        shutil.rmtree(self.destdir, ignore_errors=True)


def stage(lay=None, options=()):
    """A staged install; options are added to cmake --install (--strip,
    --component NAME)."""
    return Staged(lay or layout(), options)
