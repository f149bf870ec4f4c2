"""The source folders are layers: each includes only from itself and the
folders below it, so nothing below the program (src/game) reaches up into
it.  The ground, src/state, includes no other folder of the game.  Inside a
folder the files use each other one way only: when a.cpp or a.h includes
b.h, neither b.cpp nor b.h includes a.h.  Includes come in one order: the
file's own header, system headers, then the game's by layer from the
ground up."""

import os
import re
import unittest

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")

# What each folder may include besides itself.
BELOW = {
    "state": set(),
    "lit": {"state"},
    "text": {"lit", "state"},
    "sound": {"state"},
    "camera": {"state"},
    "draw": {"lit", "text", "state"},
    "levels": {"lit", "text", "sound", "state"},
    "game": {"lit", "text", "sound", "camera", "draw", "levels", "state"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.M)
INCLUDE_OF = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([a-z_0-9]+)\.h"', re.M)

# The layers from the ground up: the order of the game's includes.
LAYER_ORDER = ["state", "lit", "text", "sound", "camera", "draw", "levels", "game"]
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^">]+)[">]', re.M)

# The level start and the warp step call each other by design: a warp block
# starts a level, and a level start lays out its warp blocks.
MAY_USE_EACH_OTHER = {("levels", frozenset({"catalogue", "warp"}))}


def uses_in_folder(folder):
    """{stem: the stems of the same folder whose headers it includes}."""
    uses = {}
    for name in os.listdir(os.path.join(SRC, folder)):
        stem, ext = os.path.splitext(name)
        if ext not in (".h", ".cpp"):
            continue
        with open(os.path.join(SRC, folder, name)) as f:
            for included_folder, included in INCLUDE_OF.findall(f.read()):
                if included_folder == folder and included != stem:
                    uses.setdefault(stem, set()).add(included)
    return uses


class Layers(unittest.TestCase):
    def test_every_folder_is_a_known_layer(self):
        folders = {d for d in os.listdir(SRC) if os.path.isdir(os.path.join(SRC, d))}
        self.assertEqual(folders, set(BELOW))

    def test_a_folder_includes_only_from_the_folders_below_it(self):
        wrong = []
        for folder, allowed in BELOW.items():
            for top, _, names in os.walk(os.path.join(SRC, folder)):
                for name in names:
                    if not name.endswith((".h", ".cpp")):
                        continue
                    path = os.path.join(top, name)
                    with open(path) as f:
                        for included in INCLUDE.findall(f.read()):
                            if included != folder and included not in allowed:
                                wrong.append("%s includes from %s" % (os.path.relpath(path, SRC), included))
        self.assertEqual(wrong, [])

    def test_no_two_files_of_a_folder_use_each_other(self):
        pairs = []
        for folder in BELOW:
            uses = uses_in_folder(folder)
            for a, used in uses.items():
                for b in used:
                    if a < b and a in uses.get(b, ()) and (folder, frozenset({a, b})) not in MAY_USE_EACH_OTHER:
                        pairs.append("%s: %s and %s" % (folder, a, b))
        self.assertEqual(sorted(pairs), [])

    def test_includes_come_in_one_order(self):
        wrong = []
        for folder in BELOW:
            for name in sorted(os.listdir(os.path.join(SRC, folder))):
                stem, ext = os.path.splitext(name)
                if ext not in (".h", ".cpp"):
                    continue
                with open(os.path.join(SRC, folder, name)) as f:
                    included = ANY_INCLUDE.findall(f.read())
                ranks = []
                for bracket, path in included:
                    # A system's own file (process_posix.cpp, window_x11.cpp) implements
                    # the header it is named after (process.h); so does a library's
                    # (capture_opencv.cpp, the camera through OpenCV on Linux).
                    own = re.sub(r"_(posix|windows|x11|alsa|opencv)$", "", stem)
                    if path in ("%s/%s.h" % (folder, stem), "%s/%s.h" % (folder, own)):
                        ranks.append(0)
                    elif bracket == "<":
                        ranks.append(1)
                    else:
                        ranks.append(2 + LAYER_ORDER.index(path.split("/")[0]))
                if ranks != sorted(ranks):
                    wrong.append("%s/%s" % (folder, name))
        self.assertEqual(wrong, [])


if __name__ == "__main__":
    unittest.main()
