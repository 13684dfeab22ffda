#!/usr/bin/env python3
"""PNG chunk faults, written by the Linux build's png_chunk_fixtures, decoded by both builds'
D3DX (libpng on Linux, WIC on Windows under Wine): each file gets the verdict its name gives
(a malformed ancillary chunk is left out and the image decodes; a fault of a critical chunk or
of the image data refuses the file) and the same verdict and texels on both."""
import os
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
LINUX_BUILD = pathlib.Path(os.environ.get("QUORVANE_LINUX_BUILD_DIR", str(HERE.parents[1] / "build")))
TOOLS = pathlib.Path(os.environ.get("QUORVANE_WINDOWS_TOOLS",
                                    str(HERE.parents[1] / "build-windows" / "tests" / "windows")))


def verdicts(command, root, out_dir):
    done = subprocess.run(command + [str(root), str(out_dir), "chunks"], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=300)
    if done.returncode != 0:
        sys.exit("%s failed (%d): %s" % (command, done.returncode, done.stderr.decode()[-2000:]))
    found = {}
    for line in done.stdout.decode().replace("\r\n", "\n").splitlines():
        name, rest = line.split(" ", 1)
        found[name.split("/", 1)[1]] = rest
    return found


def main():
    fixtures = LINUX_BUILD / "tests" / "windows" / "png_chunk_fixtures"
    linux_tool = LINUX_BUILD / "tests" / "windows" / "image_verdicts"
    windows_tool = TOOLS / "image_verdicts.exe"
    for tool in (fixtures, linux_tool, windows_tool):
        if not tool.exists():
            sys.exit("no %s (build both builds first: tools/run-wine-tests.sh)" % tool)
    failures = []
    with tempfile.TemporaryDirectory(prefix="quorvane-chunks-") as scratch:
        root = pathlib.Path(scratch)
        (root / "chunks").mkdir()
        subprocess.run([str(fixtures), str(root / "chunks")], check=True, timeout=60)
        cases = dict(line.split(" ", 1) for line in
                     (root / "chunks" / "cases.txt").read_text().splitlines())
        linux = verdicts([str(linux_tool)], root, root / "linux")
        windows = verdicts([str(HERE / "wine-run.sh"), str(windows_tool)], root, root / "windows")
        for name, what in sorted(cases.items()):
            expected = name.split("-", 1)[1][:-len(".png")]
            for build, found in (("Linux", linux), ("Windows", windows)):
                verdict = found.get(name, "missing").split(" ", 1)[0]
                if verdict != expected:
                    failures.append("%s (%s): %s says %s, not %s"
                                    % (name, what, build, found.get(name), expected))
            if linux.get(name) != windows.get(name):
                failures.append("%s (%s): Linux %s, Windows %s"
                                % (name, what, linux.get(name), windows.get(name)))
            elif expected == "ok":
                raw = name.replace("/", "_") + ".raw"
                a = (root / "linux" / ("chunks_" + raw)).read_bytes()
                b = (root / "windows" / ("chunks_" + raw)).read_bytes()
                if a != b:
                    failures.append("%s (%s): the texels differ" % (name, what))
            print("  %-16s %-36s Linux %-12s Windows %s"
                  % (name, what, linux.get(name), windows.get(name)))
    for failure in failures:
        print("FAIL: " + failure)
    print("all passed" if not failures else "%d failures" % len(failures))
    return 1 if failures else 0


sys.exit(main())
