#!/usr/bin/env python3
"""The program on a Wayland desktop (weston, nested in the test's Xvfb; the program with
WAYLAND_DISPLAY and no DISPLAY), beside the same run on the X server itself: the title screen,
Enter into the scene, W held for several 30 Hz ticks, the mouse turning the view, the pointer
free beside the window on both screens, a focus change with S held across it, Escape back to
the title and Escape again to quit. Both runs must write the same log, byte for byte, and end
with exit code 0.

What differs between the two desktops, and why:
- The window's size. The configured size is the window's outer size, frame included; weston
  draws no frame around a client (it offers no server-side decorations), so there the client
  area is the whole size, where openbox's frame takes its share on X11. The back buffer is the
  configured size on both.
- Where the window is. openbox places it at (0, 0) as asked; weston's shell chooses a place of
  its own, as Wayland leaves placement to the compositor.
- The pointer. weston draws it into its output, so it is in the Wayland screenshots; the X
  server's is in none.
- The mouse's motion. On X11 it is the X server's raw motion, which goes on past the screen's
  edge; on weston it is the pointer's motion over the window (a Wayland client gets the
  device's own motion only through the relative-pointer protocol, which SDL binds only while it
  confines the pointer, as an exclusive mouse does). Both turn the view.
"""

import harness

WIDTH, HEIGHT = 640, 480


def bottom_half(frame):
    return frame.crop(0, frame.height // 2, frame.width, frame.height - frame.height // 2)


def in_scene(frame):
    return frame is not None and harness.screen_shown(frame) == "scene"


def left_scene(frame):
    return frame is None or harness.screen_shown(frame) != "scene"


def settle(h, q):
    """A frame after which the level stands still over several ticks."""
    def settled():
        before = q.wait_frame()
        after = q.frames_over(3, 0.2)[-1]
        return (before is not None and after is not None and
                bottom_half(after).changed_share(bottom_half(before)) < 0.001 and
                bottom_half(after))
    return h.wait_until(settled, 30, "the view to settle")


def session(h, q, tag, point_into_window, pointer_free):
    """Title, scene, W, mouse, Escape, Escape; returns the exit code and the screenshot of the
    scene at its start. pointer_free() checks that the pointer leaves the window, on both
    screens."""
    frame = q.wait_frame()
    h.check_equal(harness.screen_shown(frame), "title", "%s: the title screen at start" % tag)
    h.check(frame.lit_share() > 0.02, "%s: the title screen shows its overlays" % tag)
    q.screenshot("%s-title" % tag)
    pointer_free("title")
    point_into_window()
    q.press_until("Return", 0.3, in_scene, "%s: the main scene" % tag)
    still = settle(h, q)
    scene = q.screenshot("%s-scene" % tag)
    focus_change(h, q, tag)

    # W held for ten ticks and more pushes the camera forward.
    q.hold("w", 0.4)
    h.wait_until(lambda: bottom_half(q.wait_frame()).changed_share(still) > 0.05, 30,
                 "%s: W to move the camera" % tag)
    still = settle(h, q)
    for _ in range(8):
        q.mouse_move_relative(20, 0)
    h.wait_until(lambda: bottom_half(q.wait_frame()).changed_share(still) > 0.05, 30,
                 "%s: the mouse to turn the view" % tag)
    q.screenshot("%s-turned" % tag)
    pointer_free("scene")
    point_into_window()

    _, frame = q.press_until("Escape", 0.4, left_scene, "%s: the title screen" % tag)
    h.check(frame is not None and q.wait_frame() is not None,
            "%s: the Escape held from the scene did not quit" % tag)
    q.press_until("Escape", 0.2, lambda f: f is None, "%s: the program's end" % tag)
    return q.wait_exit(), scene


def focus_change(h, q, tag):
    """S goes down in the program's window and comes up in another's, where Escape is held too:
    once the focus is back, nothing is held and the scene goes on. (Backwards from the start,
    the sky stays in view: its clouds turn, so every frame differs.)"""
    still = settle(h, q)
    q.keydown("s")
    h.wait_until(lambda: bottom_half(q.wait_frame()).changed_share(still) > 0.05, 30,
                 "%s: S to move the camera" % tag)
    h.focus_other_window()
    q.keyup("s")  # to the window with the focus: the other one
    # Held for many ticks in the other window (xdotool: keys not meant for the program).
    h.xdotool("keydown", "Escape", "sleep", "0.4", "keyup", "Escape")
    h.check(q.wait_frame() is not None, "%s: Escape in another window does not quit" % tag)
    q.focus()
    # A key held would keep the camera going on every tick: the view would never settle, and
    # half a second on it would have moved on.
    still = settle(h, q)
    frames = q.frames_over(10, 0.5)
    moved = [bottom_half(f).changed_share(still) if f is not None else 1.0 for f in frames]
    h.check(max(moved) < 0.02,
            "%s: the view stands still once the focus is back (S is not held): %s changed"
            % (tag, ", ".join("%.3f" % m for m in moved)))
    h.check(in_scene(frames[-1]), "%s: still in the scene after the focus came back" % tag)
    q.screenshot("%s-focus-back" % tag)


def pointer_free(h, q, tag):
    """A check that the pointer leaves the window for a point of the screen beside it. On X the
    server says where the pointer is; weston draws it into its output, and hides it for a
    window that holds it: a free pointer shows over the background beside the window."""
    sx, sy, sw, sh = q.screen_area()
    x, y, width, height = q.client_geometry()
    # The widest strip of the screen beside the window, and a point well inside it.
    spot = max([(x - sx, (sx + (x - sx) // 2, y + 20)),
                (sx + sw - (x + width), ((x + width + sx + sw) // 2, y + 20)),
                (y - sy, (x + 20, sy + (y - sy) // 2)),
                (sy + sh - (y + height), (x + 20, (y + height + sy + sh) // 2))])[1]

    def check(screen):
        h.move_pointer(*spot)
        if q.host.name != "wayland":
            h.check_equal(h.pointer(), spot, "%s, %s: the pointer outside" % (tag, screen))
            return

        def drawn():
            near = q.grab((spot[0] - 4, spot[1] - 4, 40, 40))
            return near.changed_share(harness.wayland_background(40, 40)) > 0.02
        try:
            h.wait_until(drawn, 10, "weston to draw the pointer")
        except harness.Failure as failure:
            h.check(False, "%s, %s: the pointer shows outside the window: %s"
                    % (tag, screen, failure))
        h.screenshot("%s-%s-pointer" % (tag, screen), crop=(spot[0] - 20, spot[1] - 20, 80, 80))
    return check


def run(h, host):
    """One whole session on a host: its exit code and its log."""
    with h.program(host=host) as q:
        q.config(width=WIDTH, height=HEIGHT, showfps=0)
        # weston draws the pointer into its output: it waits outside the window.
        sx, sy, sw, sh = q.screen_area()
        h.move_pointer(sx + sw - 1, sy + sh - 1)
        q.start()
        q.wait_window()
        q.wait_engine()
        q.focus()
        x, y, width, height = q.client_geometry()
        if host == "wayland":
            h.check_equal((width, height), (WIDTH, HEIGHT), "the window's size on weston")
            h.check_equal(q.message_boxes(), [], "no box on weston")
        code, scene = session(h, q, host,
                       lambda: h.move_pointer(x + width // 2, y + height // 2),
                       pointer_free(h, q, host))
        return code, q.log(), scene


def test_a_run_on_wayland_is_the_run_on_x11(h):
    x11_code, x11_log, x11_scene = run(h, "linux")
    wayland_code, wayland_log, wayland_scene = run(h, "wayland")
    h.check_equal(x11_code, 0, "exit code on X11")
    h.check_equal(wayland_code, 0, "exit code on weston")
    h.check(x11_log.endswith(harness.LOG_SUCCESSFUL), "the X11 log is complete")
    h.check_equal(wayland_log, x11_log, "the log on weston against the log on X11")
    # The scene at its start, drawn by the same device into the same back buffer: the level
    # (the lower half; the clouds above turn by the clock) agrees once both client areas are
    # resampled to the back buffer's size. weston's pointer is in the Wayland one.
    x11_level, wayland_level = (bottom_half(harness.read_pixels(path, (WIDTH, HEIGHT)))
                                for path in (x11_scene, wayland_scene))
    share, compared, worst = harness.agreement(wayland_level, x11_level,
                                               harness.DEVICE_TOLERANCE)
    print("  the level on weston against X11: %.1f %% of %d pixels agree, largest difference %d"
          % (100 * share, compared, worst), flush=True)
    h.check(share >= 0.9, "the level on weston against X11: %.1f %% agree" % (100 * share))


if __name__ == "__main__":
    harness.main(test_a_run_on_wayland_is_the_run_on_x11)
