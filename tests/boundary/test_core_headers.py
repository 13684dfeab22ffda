#!/usr/bin/env python3
"""What the compiler of the system's code can see, by compiling one-line probes with the very
command that compiles quorvane_core's sources (from compile_commands.json), beside the command
of the platform stand-in that uses the same library, which must compile the probe.

  test_core_headers.py BUILD_DIR/compile_commands.json
"""

import json
import os
import shlex
import subprocess
import sys
import tempfile
import unittest

COMMANDS = None
BUILD_DIR = None

# A source of each kind, as the build compiles it.
CORE_SOURCE = "base/log.cpp"

# (probe header, the stand-in whose compile sees it)
PLATFORM_LIBRARIES = [
    ("SDL.h", "platform/win32/window.cpp"),
    ("SDL2/SDL.h", "platform/win32/window.cpp"),
    ("epoxy/gl.h", "platform/d3d8_gl/gl_backend.cpp"),
    ("GL/gl.h", "platform/d3d8_gl/gl_backend.cpp"),
    ("ft2build.h", "platform/gdi/font_face.cpp"),
    ("fontconfig/fontconfig.h", "platform/gdi/linux/font_matcher.cpp"),
    ("png.h", "platform/d3dx/linux/image_png.cpp"),
    ("jpeglib.h", "platform/d3dx/linux/image_jpeg.cpp"),
    ("zlib.h", "platform/d3dx/linux/image_png.cpp"),
]

# What the system's code is given, which the same command must compile.
SYSTEM_HEADERS = ["windows.h", "d3d8.h", "d3dx8.h", "dinput.h", "mmsystem.h", "platform_path.h",
                  "platform_clock.h", "cstdio", "base/log.h"]


def command_for(suffix):
    for entry in COMMANDS:
        if entry["file"].replace(os.sep, "/").endswith("/" + suffix):
            return entry
    raise AssertionError("no compile command for " + suffix)


def probe(entry, headers):
    """Compiles a source of the given includes with the entry's command; (ok, diagnostics)."""
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    args = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = word != "-c"
        elif word == entry["file"] or word.startswith(("-M", "-fsanitize=fuzzer")):
            pass
        else:
            args.append(word)
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "probe.cpp")
        with open(source, "w") as f:
            # Some of the libraries' headers expect size_t and FILE declared before them.
            f.write("#include <cstddef>\n#include <cstdio>\n")
            f.write("".join("#include <%s>\n" % h for h in headers))
        run = subprocess.run(args + ["-fsyntax-only", source], cwd=entry["directory"],
                             capture_output=True, text=True)
    return run.returncode == 0, run.stdout + run.stderr


def include_directories(entry):
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    found = set()
    for i, word in enumerate(words):
        if word in ("-I", "-isystem", "-idirafter") and i + 1 < len(words):
            found.add(os.path.normpath(os.path.join(entry["directory"], words[i + 1])))
        elif word.startswith("-I") and word != "-I":
            found.add(os.path.normpath(os.path.join(entry["directory"], word[2:])))
    return found


class CoreHeaders(unittest.TestCase):
    def test_the_system_sees_its_own_headers(self):
        ok, output = probe(command_for(CORE_SOURCE), SYSTEM_HEADERS)
        self.assertTrue(ok, output)

    def test_the_system_cannot_see_the_platforms_libraries(self):
        core = command_for(CORE_SOURCE)
        for header, standin in PLATFORM_LIBRARIES:
            with self.subTest(header=header):
                ok, output = probe(command_for(standin), [header])
                self.assertTrue(ok, "the stand-in's own compile lacks <%s>:\n%s" % (header, output))
                ok, output = probe(core, [header])
                self.assertFalse(ok, "the system's compile sees <%s>" % header)
                self.assertIn(header, output)

    def test_no_include_directory_of_a_library_reaches_the_system(self):
        core = include_directories(command_for(CORE_SOURCE))
        for _, standin in PLATFORM_LIBRARIES:
            with self.subTest(standin=standin):
                entry = command_for(standin)
                # The project's own folders are the source tree and the build tree.
                ours = os.path.dirname(os.path.dirname(os.path.dirname(entry["file"])))
                libraries = {d for d in include_directories(entry)
                             if not d.startswith((ours + os.sep, BUILD_DIR + os.sep))}
                self.assertEqual(sorted(libraries & core), [])


if __name__ == "__main__":
    with open(sys.argv[1]) as f:
        COMMANDS = json.load(f)
    BUILD_DIR = os.path.dirname(os.path.abspath(sys.argv[1]))
    unittest.main(argv=sys.argv[:1], verbosity=2)
