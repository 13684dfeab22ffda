#!/usr/bin/env python3
"""The pointer beside a non-exclusive foreground DirectInput mouse, on the Windows build under
Wine (real DirectInput 8 there) and on the Linux build: on the title screen and in the scene,
while the window has the focus, the pointer goes wherever it is moved, inside the window and
out of it; and a click on the window's close box ends the program, with exit code 0 and the
same log on both.
"""
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "e2e"))
import harness  # noqa: E402

TIMEOUT = 60


def run(h, run_dir, tag):
    """Where the pointer ended at each point asked, per screen; the exit code and the log."""
    with h.program(run_dir) as q:
        q.config(showfps=0)
        q.start()
        q.wait_window(timeout=TIMEOUT)
        q.wait_engine(timeout=TIMEOUT)
        q.focus()
        x, y, width, height = q.client_geometry()
        points = [(1200, 1000), (x + 10, y + 10), (x + width // 2, y + height // 2)]
        ended = {}
        for screen in ("title", "scene"):
            if screen == "scene":
                # Held past a tick; Enter has no binding in the scene.
                q.hold("Return", 0.3)
                h.wait_until(lambda: harness.top_lit_share(harness.back_buffer_shot(
                    q, "%s-scene" % tag), 100) > 0.5, TIMEOUT, "%s: the scene" % tag)
            ended[screen] = []
            for point in points:
                h.move_pointer(*point)
                time.sleep(0.2)  # some input ticks, in which a held pointer would come back
                ended[screen].append(h.pointer())
            h.check(q.has_focus(), "%s, %s: the window kept the focus" % (tag, screen))
        ox, oy, ow, _ = q.outer_geometry()
        h.move_pointer(ox + ow - 11, oy + 9)
        h.screenshot("%s-close-box" % tag, crop=(ox + ow - 120, oy, 120, 40))
        h.xdotool("click", 1)  # the harness has no button of its own
        return points, ended, q.wait_exit(timeout=TIMEOUT), q.log()


def test_the_pointer_is_free_and_reaches_the_close_box_on_both(h):
    windows_dir = harness.windows_run_dir()
    if windows_dir is None:
        h.fail("no Windows build (tools/build-windows.sh, or set QUORVANE_WINDOWS_RUN_DIR)")
    for tag, run_dir in (("linux", None), ("windows", windows_dir)):
        points, ended, code, log = run(h, run_dir, tag)
        for screen, where in ended.items():
            h.check_equal(where, points, "%s, %s: where the pointer went" % (tag, screen))
        h.check_equal(code, 0, "%s: exit code after a click on the close box" % tag)
        h.check(log.endswith(harness.LOG_SUCCESSFUL), "%s: the log is complete" % tag)
        if tag == "linux":
            linux_log = log
        else:
            h.check_equal(log, linux_log, "the Windows log against the Linux one")


harness.main(test_the_pointer_is_free_and_reaches_the_close_box_on_both)
