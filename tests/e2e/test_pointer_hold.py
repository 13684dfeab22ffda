#!/usr/bin/env python3
"""The mouse of the free-look view: its raw motion turns the view even where the pointer would
stop at the screen's edge; while the window has the focus the pointer stays inside it, and it
is free again the moment another window takes the focus.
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


def test_the_pointer_stays_inside_while_focused_and_goes_free_with_the_focus(h):
    with h.program() as q:
        start_in_scene(h, q)
        client = q.client_geometry()

        def moved_to(x, y, where):
            """Moves the pointer until it is (or, held by the program, stays) where asked."""
            def there():
                h.move_pointer(x, y)
                return where(h.pointer())
            try:
                h.wait_until(there, 20, "the pointer")
                return True
            except harness.Failure:
                return False
        h.check(moved_to(1200, 1000, lambda p: inside(p, client)),
                "the pointer kept inside the window: %r in %r" % (h.pointer(), client))

        other = h.focus_other_window()
        # The program lets the pointer go on its next input tick.
        h.check(moved_to(1000, 800, lambda p: p == (1000, 800)),
                "the pointer free once another window has the focus: %r" % (h.pointer(),))
        h.check_equal(h.active_window(), other, "the other window keeps the focus")

        q.focus()
        # The next input tick acquires the mouse again.
        h.check(moved_to(1200, 1000, lambda p: inside(p, client)),
                "held again with the focus back: %r" % (h.pointer(),))
        q.close_window()
        h.check_equal(q.wait_exit(), 0, "exit code")


harness.main(test_a_sweep_from_the_screens_edge_turns_the_view,
             test_the_pointer_stays_inside_while_focused_and_goes_free_with_the_focus)
