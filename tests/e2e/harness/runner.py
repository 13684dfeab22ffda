"""The harness of one test (Harness) and the runner of a script's tests (main)."""

import os
import pathlib
import shutil
import subprocess
import sys
import time
import traceback
from concurrent.futures import ThreadPoolExecutor

from . import hosts, processes, xserver
from .core import SOURCE_DIR, Failure, wait_until
from .logs import bytes_diff
from .program import Instance, Program


class Harness:
    def __init__(self, name, script):
        self.name = name
        self._screen = hosts.host_class().screen()
        self.display = self._screen.display
        base = pathlib.Path(os.environ.get("QUORVANE_ARTIFACTS",
                                           str(SOURCE_DIR / "build" / "e2e-artifacts")))
        self.artifacts = base / script / name
        shutil.rmtree(self.artifacts, ignore_errors=True)
        self.artifacts.mkdir(parents=True, exist_ok=True)
        self.failures = []
        self._helpers = []

    def program(self, run_dir=None, host=None):
        return Program(self, hosts.host_for(run_dir, host))

    def check(self, condition, message):
        if not condition:
            self.failures.append(message)
            print("  check failed: %s" % message, flush=True)
        return bool(condition)

    def check_equal(self, actual, expected, message):
        if actual == expected:
            return True
        if isinstance(actual, bytes) and isinstance(expected, bytes):
            detail = "\n" + bytes_diff(actual, expected)
        else:
            detail = " (expected %r, got %r)" % (expected, actual)
        return self.check(False, "%s%s" % (message, detail))

    def fail(self, message):
        raise Failure(message)

    def wait_until(self, predicate, timeout, what):
        return wait_until(predicate, timeout, what)

    def kill_x_server(self):
        self._screen.kill()
        xserver.forget_shared_screen(self._screen)

    def keep(self, name, content):
        """Writes a file (bytes or text) among the test's artifacts; returns its path."""
        path = self.artifacts / name
        if isinstance(content, bytes):
            path.write_bytes(content)
        else:
            path.write_text(content)
        return path

    def end_with_test(self, process):
        """Something with a stop() that is stopped when the test ends, at the latest."""
        self._helpers.append(process)

    def screenshot(self, name, crop=None):
        return self._screen.screenshot(self.artifacts / (name + ".png"), crop)

    def xdotool(self, *args):
        return self._screen.xdotool(*args)

    def move_pointer(self, x, y):
        self._screen.move_pointer(x, y)

    def move_pointer_relative(self, dx, dy):
        self._screen.move_pointer_relative(dx, dy)

    def tap(self, key, seconds=0.01):
        """Presses and releases a key in one go, to whatever window has the focus."""
        self._screen.tap(key, seconds)

    def pointer(self):
        return self._screen.pointer()

    def active_window(self):
        return self._screen.active_window()

    def windows(self):
        return self._screen.windows()

    def focus_other_window(self):
        title = "QuorvaneOther%d" % len(self._helpers)
        process = processes.start_process(
            ["xmessage", "-title", title, "-geometry", "+900+700", "another window"],
            env=self._screen.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._helpers.append(Instance(process))

        def found():
            windows = self._screen.windows_named(title)
            return windows[0] if windows else None
        window = wait_until(found, 10, "the other window")
        self._screen.activate(window, timeout=10)
        wait_until(lambda: self.active_window() == window, 5, "the other window's focus")
        return window

    def finish(self):
        for helper in self._helpers:
            helper.stop()
        self._helpers = []


def main(*tests):
    """Runs the test functions given (or those named on the command line); exit 1 on failure."""
    script = pathlib.Path(sys.argv[0]).stem
    wanted = set(sys.argv[1:])
    # A name that is no test of the script would run nothing and pass.
    failed = sorted(wanted - {test.__name__ for test in tests})
    for name in failed:
        print("FAIL %s: the script has no such test" % name, flush=True)
    for test in tests:
        if wanted and test.__name__ not in wanted:
            continue
        started = time.monotonic()
        print("RUN  %s" % test.__name__, flush=True)
        h = None
        try:
            h = Harness(test.__name__, script)
            test(h)
        except Failure as failure:
            if h is not None:
                h.failures.append(str(failure))
            else:
                failed.append(test.__name__)
            print("  failure: %s" % failure, flush=True)
        except Exception:  # A bug in the test itself: report it as a failure.
            trace = traceback.format_exc()
            if h is not None:
                h.failures.append(trace)
            else:
                failed.append(test.__name__)
            print(trace, flush=True)
        finally:
            if h is not None:
                h.finish()
        if h is not None and h.failures:
            failed.append(test.__name__)
            (h.artifacts / "failures.txt").write_text("\n\n".join(h.failures) + "\n")
        verdict = "FAIL" if test.__name__ in failed else "PASS"
        print("%s %s (%.1f s)" % (verdict, test.__name__, time.monotonic() - started), flush=True)
    for host in hosts.HOSTS.values():
        host.finish()
    xserver.stop_shared_screen()
    if failed:
        print("%d failed: %s" % (len(failed), ", ".join(failed)), flush=True)
        sys.exit(1)
    print("all passed", flush=True)


def main_parallel(*tests):
    """As main, but with no test named on the command line each test runs in a child process
    of its own (so each has a private X server), QUORVANE_FAULT_JOBS (default 2) at a time."""
    if len(sys.argv) > 1:
        main(*tests)
        return
    jobs = int(os.environ.get("QUORVANE_FAULT_JOBS", "2"))
    script = sys.argv[0]

    def child(test):
        done = subprocess.run([sys.executable, script, test.__name__], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
        return test.__name__, done.returncode, done.stdout

    failed = []
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for name, code, output in pool.map(child, tests):
            print(output, end="", flush=True)
            if code != 0:
                failed.append(name)
    if failed:
        print("%d failed: %s" % (len(failed), ", ".join(failed)), flush=True)
        sys.exit(1)
    print("all passed", flush=True)
