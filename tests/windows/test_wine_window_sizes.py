#!/usr/bin/env python3
"""Windows of sizes beyond the screen, and of no size at all, made by the Windows build under
Wine and by the Linux build, on the same X server. CreateWindowEx makes a window of any size
asked for, so whatever fails is the device's, with its box and its log lines.

Both bound a window by the desktop, as Windows bounds a new window by its largest tracking size
(the whole desktop, frame included): under Wine a 20000 x 20000 window is 1288 x 1032, frame
and all, on the 1280 x 1024 screen; ours has a client area of the screen's size at the most,
inside the window manager's frame. The frames differ (Wine draws Windows' own, openbox draws
ours), and so do the outer sizes by a few pixels.

- 0 x 0: both make a window and run; the logs are byte-identical. Wine's window is the
  smallest Windows makes (its frame and title bar, from the smallest tracking size), ours has
  a client area of one pixel (the X server has no empty windows).
- 99999 x 99999: both make the window (ours at SDL's largest, 16384, on each side) and both
  devices refuse a back buffer of that size: the same box, the same log.
- 20000 x 20000: both make the window. Wine's device accepts the 20000 x 20000 back buffer on
  a GL whose largest surface is smaller and runs, with a black window: nothing it draws shows.
  Ours refuses, at CreateDevice, a back buffer larger than the largest surface its GL holds,
  as for any size its GL cannot hold, and shows the box. The documented rule that decides:
  CreateDevice "returns D3DERR_INVALIDCALL" when "the method call is invalid", and a back
  buffer is a surface, whose width and height are bounded by the device's caps
  (MaxTextureWidth, MaxTextureHeight); nothing documents a device whose frames are lost.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "e2e"))
import harness  # noqa: E402

INIT_DONE = b"MAIN - engine.Initialize() successful.\n"
WINE_TIMEOUT = 60
BOX = ("Error", "Failed to initialize program!")
DESKTOP = (1280, 1024)  # the harness's Xvfb


def require_windows(h):
    run_dir = harness.windows_run_dir()
    if run_dir is None:
        h.fail("no Windows build (tools/build-windows.sh, or set QUORVANE_WINDOWS_RUN_DIR)")
    return run_dir


def run(h, run_dir, size, tag):
    """('runs' or 'box', the box's text or None, the window's outer size); then the exit code
    and the log."""
    with h.program(run_dir) as q:
        q.config(width=size[0], height=size[1])
        q.start()
        q.wait_window(timeout=WINE_TIMEOUT)

        def outcome():
            log = q.log() or b""
            if INIT_DONE in log:
                return "runs"
            if q.windows_named(BOX[0]):  # the box comes before the log's line of it
                return "box"
            if not q.running():
                raise harness.Failure("%s: the program ended; stderr:\n%s" % (tag, q.stderr()))
            return None
        seen = h.wait_until(outcome, WINE_TIMEOUT, "%s: the start-up's end" % tag)
        size = tuple(q.outer_geometry()[2:])
        h.screenshot(tag)
        if seen == "runs":
            result = (seen, None, size)
            q.close_window()
        else:
            box = q.wait_message_box(BOX[0], timeout=WINE_TIMEOUT)
            h.check(q.windows_named(harness.TITLE), "%s: the program's window is there" % tag)
            result = (seen, box.text, size)
            q.dismiss(box)
        return result, q.wait_exit(timeout=WINE_TIMEOUT), q.log()


def test_any_size_makes_a_window_and_the_device_decides(h):
    windows = require_windows(h)
    cases = [
        # size, what the Linux build does, what the Windows build does
        ((0, 0), "runs", "runs"),
        ((99999, 99999), "box", "box"),
        ((20000, 20000), "box", "runs"),
    ]
    for size, linux_expected, windows_expected in cases:
        tag = "%dx%d" % size
        linux, linux_code, linux_log = run(h, None, size, "linux-" + tag)
        wine, wine_code, wine_log = run(h, windows, size, "wine-" + tag)
        print("  %s: Linux %r, Wine %r" % (tag, linux, wine), flush=True)
        h.check_equal(linux[0], linux_expected, tag + ": the Linux run")
        h.check_equal(wine[0], windows_expected, tag + ": the Windows run")
        h.check_equal((linux_code, wine_code), (0, 0), tag + ": exit codes")
        h.check(linux_log.endswith(harness.LOG_SUCCESSFUL)
                or linux_log.endswith(b"DI - ShutdownDirectInput() called.\n"),
                tag + ": the Linux log is complete")
        if linux[0] == "box":
            h.check_equal(linux[1], BOX[1], tag + ": the Linux box")
        # Neither window is larger than the desktop with a frame around it.
        for name, outcome in (("Linux", linux), ("Windows", wine)):
            h.check(outcome[2][0] <= DESKTOP[0] + 16 and outcome[2][1] <= DESKTOP[1] + 40,
                    "%s: the %s window's size %r is bounded by the desktop's"
                    % (tag, name, outcome[2]))
        if linux[0] == wine[0]:
            if wine[0] == "box":
                h.check_equal(wine[1], linux[1], tag + ": the Windows box against the Linux one")
            h.check_equal(wine_log, linux_log, tag + ": the Windows log against the Linux one")


harness.main(test_any_size_makes_a_window_and_the_device_decides)
