#!/usr/bin/env python3
"""The title model turns smoothly on a machine that has been up for weeks.

The program runs with a preloaded library (tests/e2e/preload/uptime.c) that makes the host's
monotonic clock read as 30 days after boot. The millisecond clock behind the model's turn
counts from the program's start, so every frame of the turning model shows a pose of its own,
as on a machine just booted; counted from the boot, the turn would move in steps of a quarter
of a second, four poses a second however many frames are drawn.

The screen is read straight from the X server as fast as it comes, and the frames are counted
in the program (harness count_frames), so that each read is known to show a frame of its own
or one read before: nearly every frame read shows a pose of its own. The presents are paced
at 50 a second, as a display's refresh would pace them, so that a read (a few milliseconds)
fits between two of them however fast the machine draws. On a busy machine the frames come
slower, and so do the poses, but not in steps.
"""
import os
import pathlib
import time

import harness

THIRTY_DAYS = 30 * 24 * 3600
SPAN = 3.0  # seconds: as long as a person would watch


def preload_library():
    path = os.environ.get("QUORVANE_UPTIME_PRELOAD")
    if path:
        return pathlib.Path(path)
    return harness.SOURCE_DIR / "build" / "tests" / "libqv_uptime_preload.so"


def watch(h, q, uptime):
    """Reads of the title screen over SPAN seconds, and the frames presented meanwhile."""
    library = preload_library()
    if not library.exists():
        h.fail("the preload library %s is not built (cmake --build build)" % library)
    env = {"LD_PRELOAD": str(library), "QUORVANE_UPTIME_SECONDS": str(uptime),
           "QUORVANE_FRAME_MIN_MS": "20"}
    # A sanitizer runtime wants to be first among the libraries; the preload comes before it.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS", ""),
                                                 "verify_asan_link_order=0"]))
    q.config(width=640, height=480, showfps=0)
    q.start(env=env, count_frames=True)
    q.wait_window()
    q.wait_engine()
    # The first frames can be slow to come on a busy machine.
    h.wait_until(lambda: q.grab().lit_share(0) > 0.02, 30, "the title screen")
    # Each read is labelled with the frame on the screen: the count of frames presented,
    # when it is the same before and after the read.
    shots, geometry = {}, q.client_geometry()
    first, started = q.frames()[0], time.monotonic()
    while time.monotonic() - started < SPAN:
        before = q.frames()[0]
        shot = q.grab(geometry)
        if q.frames()[0] == before:
            shots[before] = shot
        time.sleep(0.002)
    presented, span = q.frames()[0] - first, time.monotonic() - started
    q.screenshot("title")  # for a person to look at
    q.close_window()
    h.check_equal(q.wait_exit(), 0, "exit code")
    h.check_equal((q.log_lines() or [])[-1:], [harness.LOG_SUCCESSFUL], "the last log line")
    return shots, presented, span


def check_smooth(h, uptime):
    with h.program() as q:
        shots, presented, span = watch(h, q, uptime)
    darkest = min(s.lit_share(0) for s in shots.values())
    h.check(darkest > 0.02, "every read shows the title screen, not a black window "
            "(the darkest has %.3f of its pixels lit)" % darkest)
    poses = len(set(shots.values()))
    print("  uptime %d s: %d poses in %d frames read over %.1f s, %d presented; %.3f of the "
          "darkest read's pixels lit" % (uptime, poses, len(shots), span, presented, darkest),
          flush=True)
    h.check(len(shots) >= 10, "frames enough to tell: %d" % len(shots))
    h.check(poses >= 0.9 * len(shots), "a pose of its own in nearly every frame read: %d poses "
            "in %d frames" % (poses, len(shots)))


def test_the_title_model_turns_smoothly_after_thirty_days_of_uptime(h):
    check_smooth(h, THIRTY_DAYS)


def test_the_title_model_turns_smoothly_on_a_machine_just_booted(h):
    check_smooth(h, 0)


harness.main(test_the_title_model_turns_smoothly_after_thirty_days_of_uptime,
             test_the_title_model_turns_smoothly_on_a_machine_just_booted)
