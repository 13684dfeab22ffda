#!/usr/bin/env python3
"""The harness's public face over the real tree, and the check itself on one-line scripts."""

import importlib.machinery
import os
import sys
import types
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
# The check's file name has a dash, so it is loaded from its path rather than imported.
_loader = importlib.machinery.SourceFileLoader(
    "check_harness_api", os.path.join(ROOT, "tools", "check-harness-api.py"))
check_harness_api = types.ModuleType(_loader.name)
_loader.exec_module(check_harness_api)

# (script text, None when allowed or a part of the reason it is refused)
CASES = [
    ("import harness", None),
    ("harness.main(test)", None),
    ("q.wait_window()", None),
    ("print(__file__, __name__)", None),
    ("class A:\n    def f(self):\n        return self._walk()", None),
    ("from harness import Pixels", None),
    ("import pathlib, sys", None),
    ("harness.read_pixels(path).at(0, 0)", None),
    ("harness.os.sysconf('SC_CLK_TCK')", "harness.os is not"),
    ("harness.xserver.XScreen()", "harness.xserver is not"),
    ("import harness as h; h.xserver.XScreen()", "harness.xserver is not"),
    ("import harness as h; h.read_pixels(path)", None),
    ("from harness import XScreen", "harness.XScreen is not"),
    ("q._process.pid", "private name ._process"),
    ("harness._run(['xdotool'], env)", "private name ._run"),
    ("h._screen.display", "private name ._screen"),
    ("other._search('Error')", "private name ._search"),
    ("from harness import _run", "private name _run"),
    ("import harness.xserver", "harness's module harness.xserver"),
    ("from harness.program import Program", "harness's module harness.program"),
    ("import test_scenes", "test script test_scenes"),
    ("from test_leaks import sanitized", "test script test_leaks"),
    ("import test_wine_screens as screens", "test script test_wine_screens"),
]


PUBLIC = check_harness_api.public_names(ROOT)


class CheckTest(unittest.TestCase):
    def test_cases(self):
        for source, refused in CASES:
            with self.subTest(source=source):
                found = check_harness_api.problems(source, PUBLIC)
                if refused is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(refused, found[0][1])
                    self.assertEqual(found[0][0], 1)

    def test_the_tree_uses_only_the_public_face(self):
        self.assertEqual(check_harness_api.check(ROOT), [])

    def test_every_public_name_is_offered(self):
        # What the package's __all__ lists is there, and none of it is private.
        sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
        try:
            import harness
        finally:
            sys.path.pop(0)
        self.assertEqual(set(harness.__all__), PUBLIC)
        for name in harness.__all__:
            with self.subTest(name=name):
                self.assertFalse(name.startswith("_"))
                self.assertTrue(hasattr(harness, name))
                self.assertIn(name, harness.__doc__)


if __name__ == "__main__":
    unittest.main()
