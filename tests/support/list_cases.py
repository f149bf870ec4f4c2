"""The cases of a Python test module, read from its source without running
it: every test_* method of every class of the module that has one, with
those it takes from a class of the same module, as "Class.test_name" in the
order of the file.  CMake runs it at configure time (glow_python_tests in
tests/CMakeLists.txt) and makes one CTest test of each case; nothing is
imported, so a module lists its cases before the programs it runs are built.

    python3 list_cases.py MODULE.py     # one case a line"""

import ast
import sys


def cases(path):
    """["Class.test_name", ...] of the module at path."""
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    classes = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}

    def tests_of(node, below):
        names = []
        for base in node.bases:
            if isinstance(base, ast.Name) and base.id in classes and base.id not in below:
                names += [name for name in tests_of(classes[base.id], below | {node.name}) if name not in names]
        for item in node.body:
            if isinstance(item, (ast.FunctionDef, ast.AsyncFunctionDef)) and item.name.startswith("test_") \
                    and item.name not in names:
                names.append(item.name)
        return names

    found = []
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            found += ["%s.%s" % (node.name, name) for name in tests_of(node, frozenset())]
    return found


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: list_cases.py MODULE.py")
    for case in cases(sys.argv[1]):
        print(case)
