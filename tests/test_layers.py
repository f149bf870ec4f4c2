"""The source folders are layers (src/layers.txt): each includes only from
itself and the layers it builds on, so nothing reaches up into a layer above
it.  What differs between systems lives in src/platform alone: no file
elsewhere is named for a system or asks which system it is built for, and a
system's folder there (src/platform/systems.txt) includes no other
system's.  Inside a folder the files use each other one way only: when a.cpp
or a.h includes b.h, neither b.cpp nor b.h includes a.h.  Includes come in
one order: the file's own header, system headers, then the game's by layer
from the ground up.  HACKING.md shows the layers as layers.txt has them.

The test tree mirrors the layers: a folder tests/X that is named for layer X
holds the tests of X, which include and link only X, the layers below it,
tests/support and the test headers and fixture libraries of the test
folders of those layers; a tool (tools/), built on the whole game, only in
the tests of the top layer."""

import os
import re
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SRC = os.path.join(ROOT, "src")
PLATFORM = os.path.join(SRC, "platform")
TESTS = os.path.join(ROOT, "tests")
TOOLS = os.path.join(ROOT, "tools")


def read_lists(path):
    """[(name, [names after its colon])] of a list file, in its order."""
    rows = []
    with open(path) as f:
        for line in f:
            if line.startswith("#") or ":" not in line:
                continue
            name, rest = line.split(":", 1)
            rows.append((name.strip(), rest.split()))
    return rows


LAYER_ROWS = read_lists(os.path.join(SRC, "layers.txt"))
# The layers from the ground up: the order of the game's includes.
LAYER_ORDER = [name for name, _ in LAYER_ROWS]
SYSTEMS = dict(read_lists(os.path.join(PLATFORM, "systems.txt")))
# Every folder of src/platform that belongs to a system, and the stubs a
# new port starts from.
SYSTEM_FOLDERS = {folder for folders in SYSTEMS.values() for folder in folders} | {"null"}


def below(layer):
    """Every layer that layer builds on, directly or through another."""
    direct = dict(LAYER_ROWS)
    seen, todo = set(), list(direct[layer])
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(direct[name])
    return seen


INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"', re.M)
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^">]+)[">]', re.M)
# What asks which system a file is built for.
SYSTEM_TEST = re.compile(
    r"^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|WIN32|__linux__|__unix__|__APPLE__|__EMSCRIPTEN__|"
    r"__MINGW32__|__MINGW64__|_MSC_VER|__CYGWIN__|__FreeBSD__)\b",
    re.M,
)
# A name that says which system a file is for.
SYSTEM_NAME = re.compile(r"(^|_)(posix|windows|win32|linux|x11|alsa|opencv|web|emscripten|null)(_|\.|$)")

# The level start and the warp step call each other by design: a warp block
# starts a level, and a level start lays out its warp blocks.
MAY_USE_EACH_OTHER = {("levels", frozenset({"catalogue", "warp"}))}


def source_files(folder):
    """(path, path under src) of every .h and .cpp below folder."""
    for top, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(top, name)
                yield path, os.path.relpath(path, SRC).replace(os.sep, "/")


def text_of(path):
    with open(path) as f:
        return f.read()


def uses_in_folder(folder):
    """{stem: the stems of the same folder whose headers it includes}."""
    uses = {}
    for name in os.listdir(os.path.join(SRC, folder)):
        stem, ext = os.path.splitext(name)
        if ext not in (".h", ".cpp"):
            continue
        for included_folder, included in INCLUDE.findall(text_of(os.path.join(SRC, folder, name))):
            included_stem = os.path.splitext(included)[0]
            if included_folder == folder and "/" not in included and included_stem != stem:
                uses.setdefault(stem, set()).add(included_stem)
    return uses


def own_headers(relative):
    """The headers a file implements: its own, and for a system's file in
    src/platform the service header it is named after."""
    folder, _, name = relative.rpartition("/")
    stem = os.path.splitext(name)[0]
    own = {"%s/%s.h" % (folder, stem)}
    if folder.startswith("platform/"):
        own.add("platform/%s.h" % stem)
    return own


class Layers(unittest.TestCase):
    def test_every_folder_is_a_known_layer(self):
        folders = {d for d in os.listdir(SRC) if os.path.isdir(os.path.join(SRC, d))}
        self.assertEqual(folders, set(LAYER_ORDER))

    def test_a_folder_includes_only_from_the_layers_it_builds_on(self):
        wrong = []
        for layer in LAYER_ORDER:
            allowed = below(layer) | {layer}
            for path, relative in source_files(os.path.join(SRC, layer)):
                for included, _ in INCLUDE.findall(text_of(path)):
                    if included not in allowed:
                        wrong.append("%s includes from %s" % (relative, included))
        self.assertEqual(wrong, [])

    def test_no_two_files_of_a_folder_use_each_other(self):
        pairs = []
        for folder in LAYER_ORDER:
            uses = uses_in_folder(folder)
            for a, used in uses.items():
                for b in used:
                    if a < b and a in uses.get(b, ()) and (folder, frozenset({a, b})) not in MAY_USE_EACH_OTHER:
                        pairs.append("%s: %s and %s" % (folder, a, b))
        self.assertEqual(sorted(pairs), [])

    def test_includes_come_in_one_order(self):
        wrong = []
        for layer in LAYER_ORDER:
            for path, relative in source_files(os.path.join(SRC, layer)):
                ranks = []
                own = own_headers(relative)
                for bracket, included in ANY_INCLUDE.findall(text_of(path)):
                    if included in own and not ranks:
                        ranks.append(0)
                    elif bracket == "<":
                        ranks.append(1)
                    else:
                        ranks.append(2 + LAYER_ORDER.index(included.split("/")[0]))
                if ranks != sorted(ranks):
                    wrong.append(relative)
        self.assertEqual(wrong, [])


class Systems(unittest.TestCase):
    def test_every_platform_folder_belongs_to_a_system(self):
        folders = {d for d in os.listdir(PLATFORM) if os.path.isdir(os.path.join(PLATFORM, d))}
        self.assertEqual(folders, SYSTEM_FOLDERS)

    def test_no_file_outside_the_platform_is_named_for_a_system(self):
        named = []
        for top, dirs, names in os.walk(SRC):
            if os.path.abspath(top).startswith(os.path.abspath(PLATFORM)):
                continue
            for name in dirs + names:
                if SYSTEM_NAME.search(os.path.splitext(name)[0]):
                    named.append(os.path.relpath(os.path.join(top, name), SRC))
        self.assertEqual(named, [])

    def test_no_file_outside_the_platform_asks_which_system_it_is_for(self):
        asking = []
        for layer in LAYER_ORDER:
            if layer == "platform":
                continue
            for path, relative in source_files(os.path.join(SRC, layer)):
                for match in SYSTEM_TEST.finditer(text_of(path)):
                    asking.append("%s: %s" % (relative, match.group(0).strip()))
        self.assertEqual(asking, [])

    def test_the_platform_headers_and_portable_files_name_no_system_folder(self):
        wrong = []
        for path, relative in source_files(PLATFORM):
            parts = relative.split("/")
            own_folder = parts[1] if len(parts) == 3 else None
            for included_layer, included in INCLUDE.findall(text_of(path)):
                if included_layer != "platform" or "/" not in included:
                    continue
                folder = included.split("/")[0]
                if folder != own_folder:
                    wrong.append("%s includes platform/%s" % (relative, included))
        self.assertEqual(wrong, [])


def cmake_text(path):
    """The text of a CMake file without its comments (a # outside quotes
    to the end of its line)."""
    out, quoted, comment = [], False, False
    for c in text_of(path):
        if comment:
            if c == "\n":
                comment = False
                out.append(c)
        elif c == '"':
            quoted = not quoted
            out.append(c)
        elif c == "#" and not quoted:
            comment = True
        else:
            out.append(c)
    return "".join(out)


CMAKE_TOKEN = re.compile(r'"[^"]*"|[^\s()]+')


def cmake_calls(text, *commands):
    """(command, [arguments]) of every call of commands in a CMake text, a
    call over as many lines as it takes."""
    calls = []
    for match in re.finditer(r"\b(%s)\s*\(" % "|".join(commands), text):
        depth, at, quoted = 1, match.end(), False
        while depth and at < len(text):
            c = text[at]
            if c == '"':
                quoted = not quoted
            elif not quoted and c == "(":
                depth += 1
            elif not quoted and c == ")":
                depth -= 1
            at += 1
        calls.append((match.group(1), CMAKE_TOKEN.findall(text[match.end() : at - 1])))
    return calls


def section(arguments, keyword, keywords):
    """The arguments after keyword up to the next of keywords."""
    out, inside = [], False
    for argument in arguments:
        if argument in keywords:
            inside = argument == keyword
        elif inside:
            out.append(argument)
    return out


def layer_test_folders():
    """The folders of tests/ named for a layer, from the ground up."""
    return [layer for layer in LAYER_ORDER if os.path.isdir(os.path.join(TESTS, layer))]


def libraries_of(path):
    """The libraries a CMake file makes (aliases of outside ones aside)."""
    if not os.path.exists(path):
        return set()
    return {arguments[0] for _, arguments in cmake_calls(cmake_text(path), "add_library") if "::" not in arguments[0]}


def tests_may_use(folder):
    """The layers whose headers and libraries the tests of a folder may use:
    its own and those it builds on."""
    return below(folder) | {folder}


def libraries_for_tests_of(folder):
    """The libraries of the test tree the tests of a folder may link: test
    support (tests/CMakeLists.txt) and the fixtures made in the test folders
    of its layer and the layers below."""
    libraries = libraries_of(os.path.join(TESTS, "CMakeLists.txt"))
    for other in tests_may_use(folder) & set(layer_test_folders()):
        libraries |= libraries_of(os.path.join(TESTS, other, "CMakeLists.txt"))
    return libraries


def files_of_test_folder(folder):
    """(path, path under the root) of every C and C++ file below tests/folder."""
    for top, _, names in os.walk(os.path.join(TESTS, folder)):
        for name in sorted(names):
            if name.endswith((".h", ".cpp", ".c")):
                path = os.path.join(top, name)
                yield path, os.path.relpath(path, ROOT).replace(os.sep, "/")


def header_kind(folder, rest):
    """What "folder/rest" names in a test: "support", a "test" header of a
    layer's test folder, a "game" header, a "tool" header, or None."""
    if folder == "support":
        return "support"
    if folder in LAYER_ORDER:
        return "test" if os.path.exists(os.path.join(TESTS, folder, rest)) else "game"
    if os.path.exists(os.path.join(TOOLS, folder, rest)):
        return "tool"
    return None


def is_layer_library(name, layers):
    """Whether name is glow_X of one of layers."""
    return name.startswith("glow_") and name[len("glow_") :] in layers


def tool_libraries():
    """{library of tools/: the game's layers it links}."""
    layers = {}
    for top, _, names in os.walk(TOOLS):
        if "CMakeLists.txt" not in names:
            continue
        text = cmake_text(os.path.join(top, "CMakeLists.txt"))
        made = {arguments[0] for _, arguments in cmake_calls(text, "add_library")}
        for name in made:
            layers.setdefault(name, set())
        for _, arguments in cmake_calls(text, "target_link_libraries"):
            if arguments[0] in made:
                layers[arguments[0]] |= {a[len("glow_") :] for a in arguments[1:] if is_layer_library(a, LAYER_ORDER)}
    return layers


class TestTree(unittest.TestCase):
    maxDiff = None

    def test_a_layers_tests_include_only_from_it_and_the_layers_below(self):
        wrong = []
        for folder in layer_test_folders():
            for path, relative in files_of_test_folder(folder):
                for included, rest in INCLUDE.findall(text_of(path)):
                    kind = header_kind(included, rest)
                    if kind in ("test", "game") and included not in tests_may_use(folder):
                        wrong.append("%s includes the %s header %s/%s" % (relative, kind, included, rest))
                    elif kind == "tool" and folder != LAYER_ORDER[-1]:
                        wrong.append("%s includes the tool header %s/%s" % (relative, included, rest))
                    elif kind is None:
                        wrong.append("%s includes %s/%s, a header of nothing known" % (relative, included, rest))
        self.assertEqual(wrong, [])

    def test_a_layers_test_programs_link_only_it_the_layers_below_and_their_fixtures(self):
        wrong = []
        for folder in layer_test_folders():
            allowed, fixtures = tests_may_use(folder), libraries_for_tests_of(folder)
            text = cmake_text(os.path.join(TESTS, folder, "CMakeLists.txt"))
            for command, arguments in cmake_calls(text, "glow_test", "glow_gtest_with_sound"):
                for library in section(arguments, "LIBS", ("SOURCES", "LIBS", "CASES")):
                    if not is_layer_library(library, allowed) and library not in fixtures:
                        wrong.append("tests/%s: %s %s links %s" % (folder, command, arguments[0], library))
        self.assertEqual(wrong, [])

    def test_what_a_layers_test_folder_builds_links_only_what_its_programs_may(self):
        tools = tool_libraries()
        wrong = []
        for folder in layer_test_folders():
            allowed, fixtures = tests_may_use(folder), libraries_for_tests_of(folder)
            text = cmake_text(os.path.join(TESTS, folder, "CMakeLists.txt"))
            for _, arguments in cmake_calls(text, "target_link_libraries"):
                for library in arguments[1:]:
                    if library in ("PUBLIC", "PRIVATE", "INTERFACE") or "::" in library:
                        continue  # an outside library
                    if is_layer_library(library, allowed) or library in fixtures:
                        continue
                    # A tool stands on the whole game, but for one that links
                    # no layer of it (the encoders).
                    if library in tools and (folder == LAYER_ORDER[-1] or not tools[library]):
                        continue
                    wrong.append("tests/%s: %s links %s" % (folder, arguments[0], library))
        self.assertEqual(wrong, [])


class Hacking(unittest.TestCase):
    def test_hacking_shows_the_layers_as_layers_txt_has_them(self):
        hacking = text_of(os.path.join(ROOT, "HACKING.md"))
        with open(os.path.join(SRC, "layers.txt")) as f:
            rows = [line.rstrip("\n") for line in f if ":" in line and not line.startswith("#")]
        block = re.search(r"```\n(state:.*?)```", hacking, re.S)
        self.assertIsNotNone(block, "HACKING.md has no block of the layers")
        self.assertEqual(block.group(1).rstrip("\n").split("\n"), rows)


if __name__ == "__main__":
    unittest.main()
