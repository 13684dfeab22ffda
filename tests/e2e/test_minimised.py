#!/usr/bin/env python3
"""A minimised window costs little: while nobody can see it, each frame waits about one
display frame at its presentation instead of spinning through frames as fast as the machine
draws them; restored, it draws and shows frames again.

The frames are counted in the program itself (harness count_frames): how many it presents,
and how often its presentation waits instead. The processor time is shown beside them; it
depends on how busy the machine is and how long a frame takes to draw, the counts do not.
"""
import os
import time

import harness

# Xvfb's display keeps about sixty frames a second; a frame that waits a whole display frame
# cannot come faster.
DISPLAY_RATE = 60


def cpu_seconds(pid):
    """User and system time of the process so far."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / float(os.sysconf("SC_CLK_TCK"))


def measure(q, seconds):
    """Frames presented and waits a second, and the cores used, over `seconds`."""
    pid = q.pid
    (shown, waits), cpu, started = q.frames(), cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    (shown_after, waits_after), cpu_after = q.frames(), cpu_seconds(pid)
    span = time.monotonic() - started
    return (shown_after - shown) / span, (waits_after - waits) / span, (cpu_after - cpu) / span


def test_minimised_window_waits_instead_of_spinning(h):
    with h.program() as q:
        q.config(width=640, height=480)
        q.start(count_frames=True)
        q.wait_window()
        q.wait_engine()
        h.wait_until(lambda: q.frames()[0] > 0, 30, "the first frame")
        shown = measure(q, 3)
        q.minimise()
        # The program sees the window minimised at its next frame; from then on it waits.
        waits = q.frames()[1]
        h.wait_until(lambda: q.frames()[1] >= waits + 3, 30, "the frames to wait")
        hidden = measure(q, 3)
        print("  title screen shown: %.0f frames presented a second, %.2f cores; minimised: "
              "%.0f presented and %.0f waits a second, %.2f cores" % (shown[0], shown[2],
                                                                    hidden[0], hidden[1],
                                                                    hidden[2]), flush=True)
        h.check(shown[0] > 0, "the shown window presents frames")
        h.check_equal(hidden[0], 0.0, "frames presented a second while minimised")
        # Without vertical sync (Xvfb) a shown window draws as fast as it can; a minimised one
        # still draws, but each of its frames waits a display frame.
        h.check(0 < hidden[1] <= DISPLAY_RATE * 1.1,
                "a minimised window waits a display frame a frame: %.0f frames a second"
                % hidden[1])
        q.restore()
        presented = q.frames()[0]
        h.wait_until(lambda: q.frames()[0] >= presented + 3, 30, "frames presented again")
        q.wait_frame()
        # The overlay lettering is bright on black: a restored window that shows frames again.
        image = q.pixels("restored")
        bright = sum(1 for i in range(0, len(image.data), 3) if sum(image.data[i:i + 3]) > 400)
        h.check(bright > 1000, "the restored window shows the title screen (%d bright pixels)"
                % bright)
        q.close_window()
        h.check_equal(q.wait_exit(), 0, "exit code")
        h.check(q.log().endswith(harness.LOG_SUCCESSFUL), "log complete")


if __name__ == "__main__":
    harness.main(test_minimised_window_waits_instead_of_spinning)
