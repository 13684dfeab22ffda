#!/usr/bin/env python3
"""The window: its title, its place and its outer size (frame and title bar included).

These hold whether or not the engine's start-up succeeds: a failing start-up shows its box
while the window is already up, and the program then ends with exit code 0 either way.
"""
import harness


def end_program(h, q):
    """Once the start-up is over: dismisses its failure box if there is one, else closes the
    window."""
    h.wait_until(lambda: b"MAIN - engine.Initialize() " in (q.log() or b"") or
                 q.message_boxes() or not q.running(), 30, "the end of the start-up")
    boxes = [b for b in q.message_boxes() if b.caption == "Error"]
    if boxes:
        q.dismiss(q.wait_message_box("Error"))
    else:
        q.close_window()
    h.check_equal(q.wait_exit(), 0, "exit code")


def check_window(h, width, height):
    with h.program() as q:
        q.config(width=width, height=height)
        q.start()
        q.wait_window()
        h.check_equal(q.window_title(), "Quorvane", "window title")
        try:
            h.wait_until(lambda: q.outer_geometry() == (0, 0, width, height), 5,
                         "the outer geometry (0, 0, %d, %d)" % (width, height))
        except harness.Failure:
            pass
        x, y, outer_width, outer_height = q.outer_geometry()
        h.check_equal((outer_width, outer_height), (width, height),
                      "outer size, frame included (frame %r, client %r)"
                      % (q.frame_extents(), q.client_geometry()))
        h.check_equal((x, y), (0, 0), "position of the frame's top-left corner")
        left, right, top, bottom = q.frame_extents()
        h.check(top > 0, "the window manager framed the window (frame %r)" % ((left, right, top,
                                                                              bottom),))
        q.screenshot("window-%dx%d" % (width, height))
        end_program(h, q)
        log = q.log() or b""
        h.check(log.startswith(harness.config_log(width=width, height=height)),
                "log begins with the configuration lines:\n%s" % log.decode(errors="replace"))


def test_window_800x600(h):
    check_window(h, 800, 600)


def test_window_640x480(h):
    check_window(h, 640, 480)


def test_window_icon_is_ours(h):
    # The class icon (resource 101) becomes the window's icon: a 32x32 image in _NET_WM_ICON.
    with h.program() as q:
        q.start()
        q.wait_window()
        out = q.window_property("_NET_WM_ICON")
        h.check("Icon (32 x 32)" in out, "the window has a 32x32 icon:\n%s" % out[:300])
        end_program(h, q)


if __name__ == "__main__":
    harness.main(test_window_800x600, test_window_640x480, test_window_icon_is_ours)
