#!/usr/bin/env python3
"""The program on a Wayland desktop (weston, nested in the test's Xvfb; the program with
WAYLAND_DISPLAY and no DISPLAY), beside the same run on the X server itself: the title screen,
Enter into the scene, W held for several 30 Hz ticks, the mouse turning the view, Escape back to
the title and Escape again to quit. Both runs must write the same log, byte for byte, and end
with exit code 0.

What differs between the two desktops, and why:
- The window's size. The configured size is the window's outer size, frame included; weston
  draws no frame around a client (it offers no server-side decorations), so there the client
  area is the whole size, where openbox's frame takes its share on X11. The back buffer is the
  configured size on both.
- Where the window is. openbox places it at (0, 0) as asked; weston's shell chooses a place of
  its own, as Wayland leaves placement to the compositor.
"""
import time

import harness
import wayland_host

WIDTH, HEIGHT = 640, 480


def bottom_half(frame):
    return frame.crop(0, frame.height // 2, frame.width, frame.height - frame.height // 2)


def in_scene(frame):
    return frame is not None and harness.screen_shown(frame) == "scene"


def left_scene(frame):
    return frame is None or harness.screen_shown(frame) != "scene"


def settle(h, q):
    """The first of two frames after which the level stands still."""
    def settled():
        before = bottom_half(q.wait_frame())
        return bottom_half(q.wait_frame()).changed_share(before) < 0.001 and before
    return h.wait_until(settled, 30, "the view to settle")


def session(h, q, tag, point_into_window, pointer_free):
    """Title, scene, W, mouse, Escape, Escape; returns the exit code. pointer_free() checks
    that the pointer leaves the window, on both screens."""
    frame = q.wait_frame()
    h.check_equal(harness.screen_shown(frame), "title", "%s: the title screen at start" % tag)
    h.check(frame.lit_share() > 0.02, "%s: the title screen shows its overlays" % tag)
    q.screenshot("%s-title" % tag)
    pointer_free("title")
    point_into_window()
    q.press_until("Return", 0.3, in_scene, "%s: the main scene" % tag)
    still = settle(h, q)
    q.screenshot("%s-scene" % tag)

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
    return q.wait_exit()


def test_a_run_on_wayland_is_the_run_on_x11(h):
    with h.program() as q:
        q.start_on_title(WIDTH, HEIGHT)
        x, y, width, height = q.client_geometry()

        def x11_pointer_free(screen):
            h.xdotool("mousemove", 1200, 1000)
            h.check_equal(h.pointer(), (1200, 1000), "x11, %s: the pointer outside" % screen)
        x11_code = session(h, q, "x11", lambda: h.xdotool("mousemove", x + width // 2,
                                                            y + height // 2), x11_pointer_free)
        x11_log = q.log()

    with wayland_host.Compositor(h) as weston, weston.program() as q:
        q.config(width=WIDTH, height=HEIGHT, showfps=0)
        # The pointer stays out of weston's output until the window is found: weston draws
        # its cursor into the output.
        h.xdotool("mousemove", 1279, 1023)
        q.start()
        q.wait_engine()
        x, y, width, height = q.wait_window() and q.client_geometry()
        h.check_equal((width, height), (WIDTH, HEIGHT), "the window's size on weston")
        weston.focus()

        def wayland_pointer_free(screen):
            # weston draws the pointer where it is, and hides it for a window that holds it: a
            # free pointer shows beside the window, over the background.
            ox, oy, ow, oh = weston.output_geometry()
            spot = (ox + 40, oy + 40) if x - ox > 100 or y - oy > 100 else (ox + ow - 60,
                                                                             oy + oh - 60)
            h.xdotool("mousemove", *spot)

            def drawn():
                image = h._server.grabber().grab(spot[0] - 4, spot[1] - 4, 40, 40)
                return image.changed_share(wayland_host.plain(40, 40)) > 0.02
            try:
                h.wait_until(drawn, 10, "weston to draw the pointer")
            except harness.Failure as failure:
                h.check(False, "wayland, %s: the pointer shows outside the window: %s"
                        % (screen, failure))
            h.screenshot("wayland-%s-pointer" % screen,
                         crop=(spot[0] - 20, spot[1] - 20, 80, 80))
        wayland_code = session(h, q, "wayland", lambda: h.xdotool("mousemove", x + width // 2,
                                                                    y + height // 2),
                               wayland_pointer_free)
        wayland_log = q.log()
        h.check_equal(q.stderr().count("MessageBoxA"), 0, "no box on weston")

    h.check_equal(x11_code, 0, "exit code on X11")
    h.check_equal(wayland_code, 0, "exit code on weston")
    h.check(x11_log.endswith(harness.LOG_SUCCESSFUL), "the X11 log is complete")
    h.check_equal(wayland_log, x11_log, "the log on weston against the log on X11")


if __name__ == "__main__":
    harness.main(test_a_run_on_wayland_is_the_run_on_x11)
