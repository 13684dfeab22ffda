#!/usr/bin/env python3
"""The whole start-up and the orderly end through the window manager.

Needs a complete engine start-up (device, input, font, models, sprites, billboards and the
assets under data/): until every part is there, Initialize fails and these tests fail with the
box "Failed to initialize program!".
"""
import time

import harness

INITIALIZED = b"MAIN - engine.Initialize() successful.\n"


def check_closes(h, width, height):
    with h.program() as q:
        q.config(width=width, height=height)
        q.start()
        q.wait_window()
        try:
            h.wait_until(lambda: INITIALIZED in (q.log() or b"") or q.message_boxes(), 30,
                         "the end of the start-up")
        except harness.Failure as failure:
            h.fail("%s; log:\n%s" % (failure, (q.log() or b"").decode(errors="replace")))
        if q.message_boxes():
            box = q.message_boxes()[0]
            q.stop()
            h.fail("start-up failed with the box %r; log:\n%s"
                   % (box, (q.log() or b"").decode(errors="replace")))
        h.check(q.has_focus() or h.wait_until(q.has_focus, 3, "the focus"),
                "the shown window has the keyboard focus")
        h.check_equal(q.outer_geometry(), (0, 0, width, height),
                      "the window's place and outer size once the device is up")
        q.screenshot("running")
        q.close_window()
        h.check_equal(q.wait_exit(), 0, "exit code")
        log = q.log() or b""
        prefix = harness.config_log(width=width, height=height)
        h.check(log.startswith(prefix + b"ENG - timer.InitTimer() was successful.\n"),
                "log begins with the configuration lines and Initialize's first line:\n%s"
                % log.decode(errors="replace"))
        h.check(log.endswith(INITIALIZED + harness.LOG_SUCCESSFUL),
                "log ends with the two success lines:\n%s" % log.decode(errors="replace"))
        h.check(b"failed" not in log and b"Shutdown" not in log and b"Quit" not in log,
                "no failure, shutdown or quit line in the log:\n%s" % log.decode(errors="replace"))
        h.check_equal(q.message_boxes(), [], "no box")


def test_close_through_window_manager_800x600(h):
    check_closes(h, 800, 600)


def test_close_through_window_manager_640x480(h):
    check_closes(h, 640, 480)


# Closing a full-screen window raced with the window's own events: runs enough times that a
# race that loses one run in two or three shows.
FULL_SCREEN_RUNS = 10


def test_close_full_screen_through_window_manager(h):
    for run in range(1, FULL_SCREEN_RUNS + 1):
        label = "run %d of %d" % (run, FULL_SCREEN_RUNS)
        with h.program() as q:
            q.config(windowed=2, width=640, height=480, colordepth=32)
            q.start()
            q.wait_window()
            try:
                h.wait_until(lambda: INITIALIZED in (q.log() or b"") or q.message_boxes()
                             or not q.running(), 30, "%s: the end of the start-up" % label)
            except harness.Failure as failure:
                h.fail("%s; log:\n%s" % (failure, (q.log() or b"").decode(errors="replace")))
            h.check_equal(q.message_boxes(), [], "%s: no box" % label)
            h.check(q.running(), "%s: the program ended during the start-up; stderr:\n%s"
                    % (label, q.stderr()))
            if not q.running() or q.message_boxes():
                continue
            time.sleep(0.5)  # a few full-screen frames
            q.close_window()
            h.check_equal(q.wait_exit(timeout=30), 0, "%s: exit code; stderr:\n%s"
                          % (label, q.stderr()))
            h.check("X Error" not in q.stderr(), "%s: an X error on stderr:\n%s"
                    % (label, q.stderr()))
            log = q.log() or b""
            h.check(b"D3D - Fullscreen mode selected \n" in log,
                    "%s: not full screen:\n%s" % (label, log.decode(errors="replace")))
            h.check(log.endswith(INITIALIZED + harness.LOG_SUCCESSFUL),
                    "%s: log ends with the two success lines:\n%s"
                    % (label, log.decode(errors="replace")))


if __name__ == "__main__":
    harness.main(test_close_through_window_manager_800x600,
                 test_close_through_window_manager_640x480,
                 test_close_full_screen_through_window_manager)
