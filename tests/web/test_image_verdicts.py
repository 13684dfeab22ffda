#!/usr/bin/env python3
"""D3DX's image decoders built for the browser (emscripten, with zlib, libpng and libjpeg-turbo
built from Debian's sources by tools/web-libs.sh) against the same decoders of the Linux
build, on the shared test sets: every file gets the same verdict, and every decoded file the
same texels, byte for byte (both sides are the same libraries at the same version; the web
side's libjpeg-turbo has no SIMD, whose results are exact).

The web side runs under node with the real file system (NODERAWFS). Exits 77 (skipped) where
emscripten, node or the shared test sets are missing.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parents[1]
TESTDATA = pathlib.Path(os.environ.get("QUORVANE_SHARED_TESTDATA",
                                       str(SOURCE / ".." / "shared" / "testdata")))
LINUX_VERDICTS = pathlib.Path(os.environ.get("QUORVANE_IMAGE_VERDICTS",
                                             str(SOURCE / "build" / "tests" / "windows" /
                                                 "image_verdicts")))
WEB_DIR = pathlib.Path(os.environ.get("QUORVANE_WEB_DIR", str(SOURCE / "build" / "web")))
# The libraries, built once for the browser build and the tests alike (tools/web-libs.sh caches
# them in this folder's libs/).
WEB_LIBS_DIR = pathlib.Path(os.environ.get("QUORVANE_WEB_LIBS_DIR", str(WEB_DIR)))

DECODERS = ["tests/windows/image_verdicts.cpp", "platform/d3dx/image.cpp",
            "platform/d3dx/image_bmp.cpp", "platform/d3dx/image_tga.cpp",
            "platform/d3dx/linux/image_png.cpp", "platform/d3dx/linux/image_jpeg.cpp"]


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(77)


def run(args, **kwargs):
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=600, **kwargs)
    if done.returncode != 0:
        sys.exit("FAIL: %s exited %d:\n%s" % (args[0], done.returncode, done.stderr[-2000:]))
    return done.stdout


def main():
    for tool in ("emcc", "em++", "node"):
        if not shutil.which(tool):
            skip("%s is not installed (tools/deps.sh test)" % tool)
    if not (TESTDATA / "pngsuite").is_dir():
        skip("the shared test sets are not at %s" % TESTDATA)
    if not LINUX_VERDICTS.is_file():
        sys.exit("FAIL: the Linux image_verdicts is not built at %s" % LINUX_VERDICTS)
    prefix = pathlib.Path(run([str(SOURCE / "tools" / "web-libs.sh"), str(WEB_LIBS_DIR)],
                              cwd=SOURCE).strip().splitlines()[-1])
    WEB_DIR.mkdir(parents=True, exist_ok=True)
    program = WEB_DIR / "image_verdicts.js"
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    run(["em++", "-std=c++17", "-O2", "-Wall", "-Wextra", "-Werror", "-Iplatform",
         "-Iplatform/include", "-Iplatform/d3dx/include", "-I%s" % (prefix / "include")] +
        DECODERS + [str(prefix / "lib" / name) for name in ("libpng16.a", "libjpeg.a", "libz.a")] +
        ["-sNODERAWFS=1", "-sALLOW_MEMORY_GROWTH=1", "-o", str(program)], cwd=SOURCE, env=env)
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        web = run(["node", "--no-experimental-fetch", str(program), str(TESTDATA),
                   str(scratch / "web")])
        linux = run([str(LINUX_VERDICTS), str(TESTDATA), str(scratch / "linux")])
        failures = []
        web_lines, linux_lines = web.splitlines(), linux.splitlines()
        if len(web_lines) != len(linux_lines) or len(linux_lines) < 100:
            failures.append("%d verdicts on the web, %d on Linux" %
                            (len(web_lines), len(linux_lines)))
        for w, l in zip(web_lines, linux_lines):
            if w != l:
                failures.append("verdict: web %r, Linux %r" % (w, l))
        decoded = sorted(p.name for p in (scratch / "linux").iterdir())
        if sorted(p.name for p in (scratch / "web").iterdir()) != decoded:
            failures.append("the two sides decoded other files")
        for name in decoded:
            web_file = scratch / "web" / name
            if web_file.exists() and web_file.read_bytes() != (scratch / "linux" / name).read_bytes():
                failures.append("texels of %s differ" % name)
        for failure in failures[:20]:
            print("FAIL: " + failure)
        if failures:
            sys.exit(1)
        print("%d verdicts and %d decodes identical" % (len(linux_lines), len(decoded)))


if __name__ == "__main__":
    main()
