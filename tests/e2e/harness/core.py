"""What every part of the harness shares: the failure a test ends on, the one polling wait, and
where the checkout and the run directory are."""

import os
import pathlib
import time

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[3]


class Failure(Exception):
    """A test failure; raised by fail() and by time-outs."""


def wait_until(predicate, timeout, what, interval=0.05):
    """Polls predicate() until it returns a true value, and returns that; Failure on time-out."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def default_run_dir():
    """$QUORVANE_RUN_DIR, default build/run: the Linux build's staged program and data."""
    return pathlib.Path(os.environ.get("QUORVANE_RUN_DIR", str(SOURCE_DIR / "build" / "run")))
