#!/usr/bin/env python3
"""tools/web-libs.sh after a fetch that did not finish: the next run unpacks the source again
rather than building from the half it left, and leaves no half behind once it has finished.

The toolchain and apt-get are stand-ins on PATH: apt-get source unpacks a folder whose last file
("complete") comes last, and can be told to be killed, with the whole script, or to fail, just
before that file; the compiler stand-ins refuse a source folder without it."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "tools", "web-libs.sh")

STUB = r"""#!/usr/bin/env bash
# One stand-in for every tool the script runs; $0's name says which.
set -eu
log() { echo "$(basename "$0") $*" >>"$STUB_LOG"; }
log "$@"
need_complete() {
    [ -f "$1/complete" ] || { echo "$(basename "$0"): $1 is half unpacked" >&2; exit 1; }
}
case "$(basename "$0")" in
apt-get)
    [ "$1" = source ] || exit 0
    package=${!#}
    mkdir -p "$package-1.0"
    : >"$package-1.0/zlib.h"
    : >"$package-1.0/zconf.h"
    : >"${package}_1.0.dsc"
    if [ "$package" = "${STUB_BREAK%%:*}" ]; then
        case "${STUB_BREAK#*:}" in
        kill) kill -KILL 0 ;;
        fail) exit 100 ;;
        esac
    fi
    : >"$package-1.0/complete"
    ;;
emcc)
    while [ $# -gt 0 ]; do
        case "$1" in
        -c) need_complete "$(dirname "$2")"; shift ;;
        -o) : >"$2"; shift ;;
        esac
        shift
    done
    ;;
emar) : >"$2" ;;
emcmake) need_complete "$3" ;;
esac
exit 0
"""


class InterruptedFetch(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quorvane-web-libs-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.bin = os.path.join(self.dir, "bin")
        os.mkdir(self.bin)
        stub = os.path.join(self.bin, "stub")
        with open(stub, "w") as f:
            f.write(STUB)
        os.chmod(stub, 0o755)
        for name in ("apt-get", "emcc", "emar", "emcmake", "cmake", "dpkg-source"):
            os.symlink("stub", os.path.join(self.bin, name))
        self.out = os.path.join(self.dir, "build-web")

    def run_script(self, brk=""):
        env = dict(os.environ, PATH=self.bin + ":" + os.environ.get("PATH", ""),
                   STUB_LOG=os.path.join(self.dir, "log"), STUB_BREAK=brk)
        # A session of its own, so that a stand-in can kill the script with itself.
        return subprocess.run(["bash", SCRIPT, self.out], env=env, capture_output=True,
                              text=True, timeout=120, start_new_session=True)

    def test_the_next_run_unpacks_again(self):
        for package, how in (("zlib", "kill"), ("libpng1.6", "fail"), ("libsdl2", "kill")):
            with self.subTest(package=package, how=how):
                shutil.rmtree(self.out, True)
                first = self.run_script(package + ":" + how)
                self.assertNotEqual(0, first.returncode, first.stderr)
                second = self.run_script()
                self.assertEqual(0, second.returncode, second.stderr)
                self.assertTrue(second.stdout.strip().endswith("/libs/prefix"), second.stdout)
                src = os.path.join(self.out, "libs", "src")
                left = sorted(os.listdir(src))
                self.assertEqual([], [n for n in left if not n.endswith("-1.0")], left)
                for name in left:
                    self.assertTrue(os.path.isfile(os.path.join(src, name, "complete")), name)
                for lib in ("zlib", "libpng", "libjpeg-turbo", "freetype", "sdl2"):
                    self.assertTrue(os.path.isfile(os.path.join(self.out, "libs", "built-" + lib)))
                # A third run finds everything done and fetches nothing.
                log = os.path.join(self.dir, "log")
                os.remove(log)
                third = self.run_script()
                self.assertEqual(0, third.returncode, third.stderr)
                if os.path.exists(log):
                    with open(log) as f:
                        self.assertNotIn("apt-get", f.read())


if __name__ == "__main__":
    if not shutil.which("bash"):
        sys.exit(77)
    unittest.main()
