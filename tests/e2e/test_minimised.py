#!/usr/bin/env python3
"""A minimised window costs little: while nobody can see it, each frame waits about one
display frame at its presentation instead of spinning through frames as fast as the machine
draws them; restored, it draws and shows frames again."""
import time

import harness
from test_scenes import read_png

INITIALIZED = b"MAIN - engine.Initialize() successful.\n"


def cpu_seconds(pid):
    """User and system time of the process so far."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / float(harness.os.sysconf("SC_CLK_TCK"))


def cores_used(pid, seconds):
    before, started = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - before) / (time.monotonic() - started)


def test_minimised_window_waits_instead_of_spinning(h):
    with h.program() as q:
        q.config(width=640, height=480)
        q.start()
        q.wait_window()
        h.wait_until(lambda: INITIALIZED in (q.log() or b""), 30, "the end of the start-up")
        pid = q._process.pid
        time.sleep(1)
        shown = cores_used(pid, 3)
        harness._run(["xdotool", "windowminimize", "--sync", str(q.window_id)], q._env(),
                     timeout=10)
        time.sleep(1)
        hidden = cores_used(pid, 3)
        print("  title screen: %.2f cores shown, %.2f minimised" % (shown, hidden), flush=True)
        # Without vertical sync (Xvfb) a shown window draws as fast as it can; a minimised one
        # still draws, but no faster than about sixty frames a second.
        h.check(hidden < shown * 0.5,
                "a minimised window keeps spinning: %.2f cores against %.2f shown"
                % (hidden, shown))
        harness._run(["xdotool", "windowactivate", "--sync", str(q.window_id)], q._env(),
                     timeout=10)
        time.sleep(1)
        # The overlay lettering is bright on black: a restored window that shows frames again.
        image = read_png(harness.pathlib.Path(q.screenshot("restored")))
        bright = sum(1 for row in image.rows for pixel in row if sum(pixel) > 400)
        h.check(bright > 1000, "the restored window shows the title screen (%d bright pixels)"
                % bright)
        q.close_window()
        h.check_equal(q.wait_exit(), 0, "exit code")
        h.check(q.log().endswith(harness.LOG_SUCCESSFUL), "log complete")


if __name__ == "__main__":
    harness.main(test_minimised_window_waits_instead_of_spinning)
