"""Every Python test module is registered with glow_python_tests
(tests/CMakeLists.txt), the one way the build makes CTest tests of its
cases, and what the CMake files say of those cases holds.  A check of the
source tree: it reads the CMake files and the modules and builds nothing.

- Every test module under tests/ (each test_*.py and e2e_*.py, and any other
  file outside tests/support with a class that has test_ methods) is
  registered by a glow_python_tests call in some CMakeLists.txt or .cmake
  file, and each call names a module that is there, has cases, and is
  registered once.
- Every test a CMake file names as PREFIX.Class.test_name (the properties
  set after registration: locks, RUN_SERIAL, their own environment or
  timeout) is a case of a module registered under that PREFIX, and every
  PREFIX.Class. a file matches on is a class with cases there.
- The cases CMake reads from a module without running it
  (support/list_cases.py) are those unittest loads from it, so each case is
  one CTest test and no test names what unittest would not run.  This one
  imports the modules; one that reads a file of the build as it loads
  (test_install, the install layout) is skipped where that build is not
  made."""

import importlib
import os
import re
import unittest

from tests.support.list_cases import cases
from tests.support.paths import ROOT

TESTS = os.path.join(ROOT, "tests")
SUPPORT = os.path.join(TESTS, "support")
CALL = re.compile(r"(?<![\w(])glow_python_tests\s*\(")
DEFAULT_PREFIX = "e2e"


def text_of(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def relative(path):
    return os.path.relpath(path, ROOT).replace(os.sep, "/")


def cmake_files():
    """Every CMakeLists.txt and .cmake file of the source tree; build trees
    (a folder with a CMakeCache.txt) and hidden folders left out."""
    for top, dirs, names in os.walk(ROOT):
        dirs[:] = sorted(d for d in dirs
                         if not d.startswith(".") and not os.path.exists(os.path.join(top, d, "CMakeCache.txt")))
        for name in sorted(names):
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                yield os.path.join(top, name)


def without_comments(text, strings=True):
    """CMake text without its line comments (a # outside quotes, to the end
    of its line) and, unless strings, without what its quotes hold."""
    lines = []
    for line in text.split("\n"):
        kept, quoted = "", False
        for at, c in enumerate(line):
            if c == '"' and (at == 0 or line[at - 1] != "\\"):
                quoted = not quoted
            elif c == "#" and not quoted:
                break
            kept += c if strings or not quoted or c == '"' else " "
        lines.append(kept)
    return "\n".join(lines)


def call_arguments(text, start):
    """The words between the parenthesis that opens at start - 1 and the one
    that closes it."""
    depth, at = 1, start
    while depth:
        if at == len(text):
            raise ValueError("a glow_python_tests call is never closed")
        depth += {"(": 1, ")": -1}.get(text[at], 0)
        at += 1
    return text[start:at - 1].split()


def registrations():
    """[(CMake file, module file, prefix)] of every glow_python_tests call;
    the module is named without .py, in the calling file's folder."""
    found = []
    for path in cmake_files():
        text = without_comments(text_of(path), strings=False)
        for match in CALL.finditer(text):
            words = call_arguments(text, match.end())
            prefix = words[words.index("PREFIX") + 1] if "PREFIX" in words else DEFAULT_PREFIX
            found.append((path, os.path.join(os.path.dirname(path), words[0] + ".py"), prefix))
    return found


def test_modules():
    """Every Python test module under tests/, the helpers of tests/support
    left out."""
    for top, dirs, names in os.walk(TESTS):
        dirs[:] = sorted(d for d in dirs if d != "__pycache__" and os.path.join(top, d) != SUPPORT)
        for name in sorted(names):
            path = os.path.join(top, name)
            if name.endswith(".py") and name != "__init__.py" and \
                    (name.startswith(("test_", "e2e_")) or cases(path)):
                yield path


def dotted(module):
    """The module's name as unittest imports it from the top of the tree."""
    return os.path.splitext(relative(module))[0].replace("/", ".")


class PythonTests(unittest.TestCase):
    def test_every_test_module_is_registered_with_glow_python_tests(self):
        registered = {os.path.normpath(module) for _, module, _ in registrations()}
        missing = [relative(path) for path in test_modules() if os.path.normpath(path) not in registered]
        self.assertEqual(missing, [], "test modules no glow_python_tests call registers")

    def test_each_registration_names_a_module_with_cases_once(self):
        seen, wrong = set(), []
        for cmake, module, _ in registrations():
            where = "%s registers %s" % (relative(cmake), relative(module))
            if not os.path.isfile(module):
                wrong.append(where + ", which is not there")
            elif not cases(module):
                wrong.append(where + ", which has no case")
            if os.path.normpath(module) in seen:
                wrong.append(where + " a second time")
            seen.add(os.path.normpath(module))
        self.assertEqual(wrong, [])

    def test_the_tests_the_cmake_files_name_are_cases_of_their_modules(self):
        known = {}
        for _, module, prefix in registrations():
            if os.path.isfile(module):
                for case in cases(module):
                    known.setdefault(prefix, set()).add(case)
        classes = {prefix: {case.split(".")[0] for case in names} for prefix, names in known.items()}
        # PREFIX.Class.test_name, or PREFIX.Class. in a regular expression
        # (where the dots may be escaped).
        named = re.compile(r"(?<![\w./])(%s)(?:\\)*\.([A-Z]\w*)(?:\\)*\.(test_\w+)?"
                           % "|".join(re.escape(prefix) for prefix in sorted(known)))
        wrong = []
        for path in cmake_files():
            for match in named.finditer(without_comments(text_of(path))):
                prefix, cls, case = match.groups()
                if case and "%s.%s" % (cls, case) not in known[prefix]:
                    wrong.append("%s: %s.%s.%s is no case" % (relative(path), prefix, cls, case))
                elif not case and cls not in classes[prefix]:
                    wrong.append("%s: %s.%s is no class with cases" % (relative(path), prefix, cls))
        self.assertEqual(wrong, [])

    def test_the_cases_read_without_running_a_module_are_those_unittest_loads(self):
        for _, module, _ in registrations():
            with self.subTest(module=relative(module)):
                name = dotted(module)
                try:
                    imported = importlib.import_module(name)
                except OSError as why:
                    # test_install reads the build's install layout as it loads.
                    self.skipTest("%s reads a file of a build that is not there: %s" % (relative(module), why))
                loaded = unittest.defaultTestLoader.loadTestsFromModule(imported)
                ids = []
                todo = [loaded]
                while todo:
                    suite = todo.pop()
                    for test in suite:
                        if isinstance(test, unittest.TestSuite):
                            todo.append(test)
                        else:
                            ids.append(test.id()[len(name) + 1:])
                self.assertEqual(sorted(cases(module)), sorted(ids))


if __name__ == "__main__":
    unittest.main()
