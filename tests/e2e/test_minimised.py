#!/usr/bin/env python3
"""A window nobody can see costs little: while it is minimised, or unmapped by another client,
the program draws nothing and presents nothing, and sleeps between its 30 Hz input reads
instead of spinning through frames; shown again, it draws and shows frames again. On the title
screen and in the main scene alike.

The frames are counted in the program itself (harness count_frames): how many it presents,
and how often its presentation sleeps instead. The program's wake-ups are its main thread's
voluntary context switches, which the kernel counts: each sleep that ends is one, and so is
each wait for the X server. The processor time is printed beside them; it depends on how busy
the machine is, the counts do not.
"""
import os
import time

import harness

# The input is read 30 times a second; an unseen window's present sleeps a little over a
# tick (34 ms), so that every wake reads the input once.
TICK_RATE = 30


def cpu_seconds(pid):
    """User and system time of the process so far."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / float(os.sysconf("SC_CLK_TCK"))


def wakeups(pid):
    """Voluntary context switches of the program's main thread so far."""
    with open("/proc/%d/task/%d/status" % (pid, pid)) as status:
        for line in status:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


def measure(q, seconds):
    """Frames presented, sleeps, main-thread wake-ups and cores used a second, over
    `seconds`."""
    pid = q.pid
    (shown, waits), cpu, woken, started = q.frames(), cpu_seconds(pid), wakeups(pid), \
        time.monotonic()
    time.sleep(seconds)
    (shown_after, waits_after), cpu_after, woken_after = q.frames(), cpu_seconds(pid), \
        wakeups(pid)
    span = time.monotonic() - started
    return ((shown_after - shown) / span, (waits_after - waits) / span,
            (woken_after - woken) / span, (cpu_after - cpu) / span)


def in_scene(frame):
    return frame is not None and harness.screen_shown(frame) == "scene"


def hide(h, q, how):
    if how == "minimised":
        q.minimise()
    else:
        h.xdotool("windowunmap", "--sync", q.window_id)


def show(h, q, how):
    if how == "unmapped":
        h.xdotool("windowmap", "--sync", q.window_id)
    q.restore()


def test_an_unseen_window_draws_nothing_and_sleeps_between_input_reads(h):
    for screen in ("title", "scene"):
        for how in ("minimised", "unmapped"):
            with h.program() as q:
                q.config(width=640, height=480, showfps=0)
                q.start(count_frames=True)
                q.wait_window()
                q.wait_engine()
                q.focus()
                if screen == "scene":
                    q.press_until("Return", 0.3, in_scene, "the main scene")
                check_unseen(h, q, "%s, %s" % (screen, how), screen, how)


def check_unseen(h, q, tag, screen, how):
    place = q.client_geometry()
    shown = measure(q, 1)
    hide(h, q, how)
    # The program sees the window unseen at its next frame; from then on it sleeps.
    waits = q.frames()[1]
    h.wait_until(lambda: q.frames()[1] >= waits + 3, 30, "%s: the frames to sleep" % tag)
    hidden = measure(q, 2)
    print("  %s: shown %.0f frames presented, %.0f wake-ups a second, %.1f %% of a core; "
          "unseen %.0f presented, %.1f sleeps, %.1f wake-ups a second, %.1f %% of a core"
          % (tag, shown[0], shown[2], 100 * shown[3], hidden[0], hidden[1], hidden[2],
             100 * hidden[3]), flush=True)
    h.check(shown[0] > 0, "%s: the shown window presents frames" % tag)
    h.check_equal(hidden[0], 0.0, "%s: frames presented a second while unseen" % tag)
    h.check(TICK_RATE * 0.6 <= hidden[1] <= TICK_RATE * 1.05,
            "%s: one sleep an input tick: %.1f a second" % (tag, hidden[1]))
    h.check(hidden[2] <= TICK_RATE * 1.5,
            "%s: the program wakes about once an input tick: %.1f a second" % (tag, hidden[2]))
    show(h, q, how)
    # openbox animates a window back from its icon: read it once it is in its place again.
    h.wait_until(lambda: q.client_geometry() == place, 10, "%s: the window in its place" % tag)
    presented = q.frames()[0]
    h.wait_until(lambda: q.frames()[0] >= presented + 3, 30, "%s: frames presented again" % tag)
    frame = q.wait_frame()
    h.check_equal(harness.screen_shown(frame) if frame else None, screen,
                  "%s: the window shown again shows its screen" % tag)
    image = q.pixels("%s-%s-shown-again" % (screen, how))
    h.check(image.lit_share() > 0.05, "%s: the window shown again is drawn" % tag)
    q.close_window()
    h.check_equal(q.wait_exit(), 0, "%s: exit code" % tag)
    h.check(q.log().endswith(harness.LOG_SUCCESSFUL), "%s: log complete" % tag)


if __name__ == "__main__":
    harness.main(test_an_unseen_window_draws_nothing_and_sleeps_between_input_reads)
