#!/usr/bin/env python3
"""The mouse of the free-look view, a non-exclusive foreground device: its raw motion turns the
view even where the pointer stops at the screen's edge, while the pointer itself stays the
desktop's, free to leave the window and to reach its close box; and a change of focus leaves
no key or button held.
"""

import harness


def bottom_half(frame):
    return frame.crop(0, frame.height // 2, frame.width, frame.height - frame.height // 2)


def inside(point, geometry):
    x, y, width, height = geometry
    return x <= point[0] < x + width and y <= point[1] < y + height


def start_in_scene(h, q):
    q.start_on_title()
    q.press_until("Return", 0.1, lambda f: f is not None and bottom_half(f).black_share() < 0.1,
                  "the main scene")


def settled_view(h, q):
    """The lower half of the view once two frames in a row show it alike."""
    def settled():
        before = bottom_half(q.wait_frame())
        return bottom_half(q.wait_frame()).changed_share(before) < 0.001 and before
    return h.wait_until(settled, 30, "the view to settle")


def still_over_ticks(q):
    """The lower half of the view when it shows alike over several ticks, else None."""
    before = q.wait_frame()
    after = q.frames_over(3, 0.2)[-1]
    if before is None or after is None:
        return None
    before, after = bottom_half(before), bottom_half(after)
    return after if after.changed_share(before) < 0.001 else None


def test_a_sweep_from_the_screens_edge_turns_the_view(h):
    with h.program() as q:
        start_in_scene(h, q)
        client = q.client_geometry()
        # The window stands in the screen's top-left corner: its left edge is the screen's.
        h.move_pointer(0, client[1] + client[3] // 2)
        at_edge = h.pointer()
        h.check(at_edge[0] <= client[0], "the pointer at the screen's left edge: %r" % (at_edge,))
        before = settled_view(h, q)
        q.screenshot("edge-before")
        for _ in range(8):
            h.move_pointer_relative(-40, 0)
        # The next input tick reads the motion; the turn then dies away, the view settling
        # where the sweep left it.
        try:
            h.wait_until(lambda: bottom_half(q.wait_frame()).changed_share(before) > 0.3, 30,
                         "the view to turn")
        except harness.Failure as failure:
            h.check(False, "the sweep from the edge turned the view: %s" % failure)
        after = settled_view(h, q)
        q.screenshot("edge-after")
        print("  a 320-pixel sweep from the screen's edge changed %.0f %% of the view's lower "
              "half; the pointer stayed at %r" % (100 * after.changed_share(before), h.pointer()),
              flush=True)
        q.close_window()
        h.check_equal(q.wait_exit(), 0, "exit code")


def test_the_pointer_is_free_while_focused_and_reaches_the_close_box(h):
    with h.program() as q:
        q.config(width=800, height=600, showfps=0)
        q.start()
        q.wait_window()
        q.wait_engine()
        q.focus()
        outer = q.outer_geometry()
        client = q.client_geometry()
        # Both screens: the title screen's mouse is acquired as the scene's is.
        for screen in ("title", "scene"):
            if screen == "scene":
                q.press_until("Return", 0.1,
                              lambda f: f is not None and bottom_half(f).black_share() < 0.1,
                              "the main scene")
            for point in ((1200, 1000), (client[0] + 10, client[1] + 10), (1000, 800)):
                h.move_pointer(*point)
                h.check_equal(h.pointer(), point, "%s: the pointer where it was moved" % screen)
            h.check(q.has_focus(), "%s: the window kept the focus" % screen)
        # The close box is in the frame's top-right corner, outside the client area.
        close_box = (outer[0] + outer[2] - 11, outer[1] + 9)
        h.check(not inside(close_box, client), "the close box is outside the client area")
        h.move_pointer(*close_box)
        h.check_equal(h.pointer(), close_box, "the pointer over the close box")
        h.screenshot("over-close-box", crop=(outer[0] + outer[2] - 120, outer[1], 120, 40))
        h.xdotool("click", 1)
        h.check_equal(q.wait_exit(), 0, "exit code after a click on the close box")
        h.check(q.log().endswith(harness.LOG_SUCCESSFUL), "log complete")


def test_a_focus_change_leaves_no_key_or_button_held(h):
    with h.program() as q:
        start_in_scene(h, q)
        client = q.client_geometry()
        h.move_pointer(client[0] + client[2] // 2, client[1] + client[3] // 2)
        before = settled_view(h, q)
        # W and the left button go down in the program's window and come up in another's (the
        # buttons through xdotool: the harness has no button of its own).
        q.keydown("w")
        h.xdotool("mousedown", 1)
        h.wait_until(lambda: bottom_half(q.wait_frame()).changed_share(before) > 0.05, 30,
                     "W to move the camera")
        h.focus_other_window()
        q.keyup("w")
        h.xdotool("mouseup", 1)
        q.focus()
        # Once the camera's motion has died away, the view stands still: nothing is held. The
        # camera moves only on 30 Hz ticks, so the frames compared lie several ticks apart.
        still = h.wait_until(lambda: still_over_ticks(q), 30, "the view to settle")
        frames = q.frames_over(10, 0.5)
        q.screenshot("after-focus-back")
        moved = [bottom_half(f).changed_share(still) if f is not None else 1.0 for f in frames]
        h.check(max(moved) < 0.02, "the view stands still once the focus is back (W is not "
                "held): %s changed" % ", ".join("%.3f" % m for m in moved))
        q.close_window()
        h.check_equal(q.wait_exit(), 0, "exit code")


harness.main(test_a_sweep_from_the_screens_edge_turns_the_view,
             test_the_pointer_is_free_while_focused_and_reaches_the_close_box,
             test_a_focus_change_leaves_no_key_or_button_held)
