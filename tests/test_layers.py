"""The source folders are layers: each includes only from itself and the
folders below it, so nothing below the program (src/game) reaches up into
it.  The ground, src/state, includes no other folder of the game."""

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


if __name__ == "__main__":
    unittest.main()
