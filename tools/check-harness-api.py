#!/usr/bin/env python3
"""The end-to-end scripts use the harness only through its public face.

Every Python file under tests/ outside the harness package (tests/e2e/harness/) and its own
tests (tests/harness/) may reach the harness only as `import harness` and its names without a
leading underscore, and may not import another test script: what two scripts share belongs in
the harness. Refused:
- harness.NAME for a NAME the package's __all__ does not list (harness.os, harness.xserver),
  under any name the package is imported as (import harness as h; h.xserver);
- any attribute with one leading underscore (q._process, harness._run, h._screen), and any
  name imported with one (from harness import _run);
- importing one of the harness's modules (import harness.xserver, from harness.program ...);
- importing a test script (import test_scenes, from test_leaks import ...).
Dunder names (__file__, __name__) are Python's own, and self._x and cls._x a script's own
classes' members: both allowed.

Usage: tools/check-harness-api.py [root]   prints file:line: reason for each, exits 1 on any.
"""

import ast
import os
import sys

PACKAGE = os.path.join("tests", "e2e", "harness")
# The package's own tests, which may look behind its face.
PACKAGE_TESTS = os.path.join("tests", "harness")


def private(name):
    return name.startswith("_") and not (name.startswith("__") and name.endswith("__"))


def own(node):
    """self._x and cls._x: a script's own class reaching its own members."""
    return isinstance(node.value, ast.Name) and node.value.id in ("self", "cls")


def public_names(root):
    """The names tests/e2e/harness/__init__.py lists in __all__."""
    with open(os.path.join(root, PACKAGE, "__init__.py"), encoding="utf-8") as f:
        tree = ast.parse(f.read())
    for node in tree.body:
        if isinstance(node, ast.Assign) and any(isinstance(t, ast.Name) and t.id == "__all__"
                                                for t in node.targets):
            return set(ast.literal_eval(node.value))
    raise SystemExit("no __all__ in %s" % os.path.join(PACKAGE, "__init__.py"))


def problems(source, public, path="<script>"):
    """(line, reason) for each use of the harness this check refuses in one file's text; public:
    the names the harness offers."""
    found = []
    tree = ast.parse(source, path)
    # The names the package is bound to in this file.
    names = {"harness"} | {alias.asname for node in ast.walk(tree) if isinstance(node, ast.Import)
                           for alias in node.names if alias.name == "harness" and alias.asname}
    for node in ast.walk(tree):
        if isinstance(node, ast.Attribute) and private(node.attr) and not own(node):
            found.append((node.lineno, "uses the private name .%s" % node.attr))
        elif isinstance(node, ast.Attribute) and isinstance(node.value, ast.Name) and \
                node.value.id in names and node.attr not in public and \
                not node.attr.startswith("__"):
            found.append((node.lineno, "harness.%s is not among the harness's public names"
                          % node.attr))
        elif isinstance(node, ast.Import):
            for alias in node.names:
                if alias.name.startswith("harness."):
                    found.append((node.lineno, "imports the harness's module %s: use "
                                  "`import harness`" % alias.name))
                elif alias.name.split(".")[0].startswith("test_"):
                    found.append((node.lineno, "imports the test script %s: move what it "
                                  "shares into the harness" % alias.name))
        elif isinstance(node, ast.ImportFrom) and node.level == 0 and node.module:
            if node.module.startswith("harness."):
                found.append((node.lineno, "imports from the harness's module %s: use "
                              "`import harness`" % node.module))
            elif node.module.split(".")[0].startswith("test_"):
                found.append((node.lineno, "imports from the test script %s: move what it "
                              "shares into the harness" % node.module))
            for alias in node.names:
                if private(alias.name):
                    found.append((node.lineno, "imports the private name %s" % alias.name))
                elif node.module == "harness" and alias.name not in public and alias.name != "*":
                    found.append((node.lineno, "harness.%s is not among the harness's public "
                                  "names" % alias.name))
    return sorted(found)


def scripts(root):
    for directory, folders, files in os.walk(os.path.join(root, "tests")):
        relative = os.path.relpath(directory, root)
        folders[:] = sorted(f for f in folders
                            if os.path.join(relative, f) not in (PACKAGE, PACKAGE_TESTS) and
                            f != "__pycache__")
        for name in sorted(files):
            if name.endswith(".py"):
                yield os.path.join(relative, name)


def check(root):
    failures = []
    public = public_names(root)
    for path in scripts(root):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            source = f.read()
        for line, reason in problems(source, public, path):
            failures.append("%s:%d: %s" % (path.replace(os.sep, "/"), line, reason))
    return failures


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    failures = check(os.path.abspath(root))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
