#!/usr/bin/env python3
"""The include check over the real tree, and the check itself on small trees of one file each."""

import importlib.machinery
import os
import sys
import tempfile
import types
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
# The check's file name has a dash, so it is loaded from its path rather than imported.
_loader = importlib.machinery.SourceFileLoader(
    "check_layers", os.path.join(ROOT, "tools", "check-layers.py"))
check_layers = types.ModuleType(_loader.name)
_loader.exec_module(check_layers)

# A tree with one header in each place an include can land.
FIXTURE = [
    "platform/include/windows.h",
    "platform/d3dx/include/d3dx8.h",
    "platform/path/platform_path.h",
    "platform/path/linux/path_internal.h",
    "platform/win32/sdl_window.h",
    "base/log.h",
    "app/globals.h",
    "engine/engine.h",
    "render/camera.h",
    "model/model.h",
    "tests/support/forwarding_device.h",
    "tests/model/model_test_support.h",
]

# (file, include line, None when allowed or a part of the reason it is refused)
CASES = [
    ("engine/x.cpp", "#include <windows.h>", None),
    ("render/x.cpp", "#include <d3dx8.h>", None),
    ("model/x.cpp", "#include <platform_path.h>", None),
    ("model/x.cpp", "#include <cstdio>", None),
    ("app/x.cpp", "#include <unordered_map>", None),
    ("model/x.cpp", '#include "base/log.h"', None),
    ("engine/x.cpp", '#include "render/camera.h"', None),
    ("app/x.cpp", '#include "engine/engine.h"', None),
    ("render/scenes.cpp", '#include "engine/engine.h"', None),
    ("render/x.cpp", '  #  include "camera.h"', None),
    # Libraries of the platform, whether or not their headers are on the default path.
    ("render/x.cpp", "#include <SDL.h>", "neither the C++ standard library"),
    ("render/x.cpp", "#include <SDL2/SDL.h>", "neither the C++ standard library"),
    ("model/x.cpp", "#include <png.h>", "neither the C++ standard library"),
    ("engine/x.cpp", "#include <epoxy/gl.h>", "neither the C++ standard library"),
    ("base/x.cpp", "#include <ft2build.h>", "neither the C++ standard library"),
    # The host's own API and the C library's names for it.
    ("model/x.cpp", "#include <sys/mman.h>", "neither the C++ standard library"),
    ("engine/x.cpp", "#include <unistd.h>", "neither the C++ standard library"),
    ("render/x.cpp", "#include <stdio.h>", "neither the C++ standard library"),
    # The platform's insides, by any path.
    ("render/x.cpp", '#include "platform/win32/sdl_window.h"', "outside the headers"),
    ("render/x.cpp", '#include "../platform/win32/sdl_window.h"', "outside the headers"),
    # A seam's header, but not the host's body beneath it.
    ("model/x.cpp", "#include <linux/path_internal.h>", "outside the headers"),
    ("model/x.cpp", '#include "platform/path/linux/path_internal.h"', "outside the headers"),
    # Against the arrows.
    ("engine/x.cpp", '#include "app/globals.h"', "engine/ may not include from app/"),
    ("model/x.cpp", '#include "app/globals.h"', "model/ may not include from app/"),
    ("render/x.cpp", '#include "app/globals.h"', "render/ may not include from app/"),
    ("base/x.cpp", '#include "engine/engine.h"', "base/ may not include from engine/"),
    ("model/x.cpp", '#include "render/camera.h"', "model/ may not include from render/"),
    ("render/x.cpp", '#include "engine/engine.h"', "render/ may not include from engine/"),
    ("render/x.cpp", "#include HEADER_BY_MACRO", "cannot read"),
    # The platform never includes the system's code.
    ("platform/win32/x.cpp", '#include "base/log.h"', "the platform includes the system's code"),
    ("platform/d3d8/x.cpp", '#include "engine/engine.h"', "the platform includes the system's code"),
    ("platform/d3d8/x.cpp", "#include <SDL.h>", None),
    # Benchmarks and fuzz targets share the tests' doubles through the support library only.
    ("bench/x.cpp", '#include "support/forwarding_device.h"', None),
    ("fuzz/x.cpp", '#include "tests/support/forwarding_device.h"', None),
    ("bench/x.cpp", '#include "tests/model/model_test_support.h"', "bench includes from tests/"),
    ("fuzz/x.cpp", '#include "../tests/model/model_test_support.h"', "fuzz includes from tests/"),
]

# (file, its text, None when the tree passes or a part of the one reason it is refused): the
# device's namespaces and includes, and the folders of each host.
LAYOUT_CASES = [
    ("platform/d3d8_gl/x.cpp", "namespace platform {\nnamespace d3d8_gl {\nnamespace {\n}\n}\n}\n",
     None),
    ("platform/d3d8_gl/x.cpp", "namespace platform {\nnamespace d3d8 {\n}\n}\n",
     "namespace d3d8 in platform/d3d8_gl/: its namespace is platform::d3d8_gl"),
    ("platform/d3d8_null/x.h", "namespace platform::d3d8 {\n}\n", "is platform::d3d8_null"),
    ("platform/d3d8/x.cpp", "namespace platform {\nnamespace d3d8_gl {\n}\n}\n",
     "is platform::d3d8"),
    ("platform/d3d8/x.cpp", "namespace {\n}\n", None),
    ("platform/d3d8_gl/x.cpp", '#include "d3d8/backend.h"\n', None),
    ("platform/d3d8_null/x.cpp", '#include "d3d8/backend.h"\n', None),
    ("platform/d3d8/x.cpp", '#include "d3d8_gl/gl_backend.h"\n', "platform/d3d8/ may not include"),
    ("platform/d3d8/x.cpp", '#include "d3d8_null/null_backend.h"\n', "may not include"),
    ("platform/d3d8_null/x.cpp", '#include "d3d8_gl/gl_debug.h"\n', "may not include"),
    ("platform/d3d8_gl/x.cpp", '#include "d3d8_null/null_direct3d.h"\n', "may not include"),
    ("platform/path/linux/y.cpp", "// a body\n", None),
    ("platform/file/web/y.cpp", "// a body\n", None),
    ("platform/path/y.cpp", "// a body\n", "a seam's body belongs in the subfolder of its host"),
    ("platform/win32/x11/y.cpp", "// a body\n", "subfolders are its hosts"),
    ("platform/d3dx/include/y.h", "#pragma once\n", None),
    ("tests/platform/win32/y_test.cpp", "// a test\n", None),
    ("tests/platform/d3d8_vk/y_test.cpp", "// a test\n", "there is no platform/d3d8_vk/"),
]


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


class CheckLayers(unittest.TestCase):
    def test_the_tree_keeps_its_layers(self):
        failures = check_layers.check(ROOT)
        self.assertEqual(failures, [], "\n" + "\n".join(failures))

    def test_each_include_is_judged_by_where_it_lands(self):
        for path, line, reason in CASES:
            with self.subTest(path=path, line=line), tempfile.TemporaryDirectory() as root:
                for header in FIXTURE:
                    write(root, header, "#pragma once\n")
                write(root, path, "// a file\n\n%s\n" % line)
                failures = check_layers.check(root)
                if reason is None:
                    self.assertEqual(failures, [])
                else:
                    self.assertEqual(len(failures), 1, failures)
                    self.assertTrue(failures[0].startswith(path + ":3: "), failures[0])
                    self.assertIn(reason, failures[0])

    def test_the_device_layers_and_the_host_folders(self):
        for path, text, reason in LAYOUT_CASES:
            with self.subTest(path=path, text=text), tempfile.TemporaryDirectory() as root:
                for header in FIXTURE:
                    write(root, header, "#pragma once\n")
                write(root, path, text)
                failures = check_layers.check(root)
                if reason is None:
                    self.assertEqual(failures, [])
                else:
                    self.assertEqual(len(failures), 1, failures)
                    # Named by the file, or by the folder that should not be there.
                    where = failures[0].split(":", 1)[0].rstrip("/")
                    self.assertTrue(path.startswith(where), failures[0])
                    self.assertIn(reason, failures[0])

    def test_the_graph_counts_each_arrow(self):
        with tempfile.TemporaryDirectory() as root:
            for header in FIXTURE:
                write(root, header, "#pragma once\n")
            write(root, "engine/a.cpp", '#include "render/camera.h"\n#include "base/log.h"\n')
            write(root, "engine/b.cpp", '#include "render/camera.h"\n#include <cmath>\n')
            write(root, "render/c.cpp", "#include <windows.h>\n#include <SDL.h>\n")
            self.assertEqual(
                check_layers.graph(root),
                ["engine                 -> base (1), render (2)",
                 "render                 -> platform/include (1), <SDL.h> (1)"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
