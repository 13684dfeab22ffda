#!/usr/bin/env python3
"""The mouse of the free-look view: its raw motion turns the view even where the pointer would
stop at the screen's edge; while the window has the focus the pointer stays inside it, and it
is free again the moment another window takes the focus.
"""
import os
import subprocess
import time

import harness

INIT_DONE = b"MAIN - engine.Initialize() successful.\n"


def xdotool(h, *args):
    env = dict(os.environ, DISPLAY=h.display)
    subprocess.run(["xdotool"] + [str(a) for a in args], env=env, check=True, timeout=10)


def pointer(h):
    env = dict(os.environ, DISPLAY=h.display)
    out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=env, check=True,
                         capture_output=True, text=True, timeout=10).stdout
    fields = dict(line.split("=", 1) for line in out.split())
    return int(fields["X"]), int(fields["Y"])


def bottom_half(q, name):
    path = q.screenshot(name)
    size = subprocess.run(["identify", "-format", "%w %h", str(path)], capture_output=True,
                          check=True, timeout=20).stdout.split()
    width, height = int(size[0]), int(size[1])
    crop = "%dx%d+0+%d" % (width, height // 2, height // 2)
    return subprocess.run(["convert", str(path), "-crop", crop, "+repage", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True, timeout=20).stdout


def changed(a, b):
    pixels = min(len(a), len(b)) // 3
    moved = sum(1 for i in range(0, pixels * 3, 3)
                if max(abs(a[i + k] - b[i + k]) for k in range(3)) > 8)
    return moved / float(max(pixels, 1))


def inside(point, geometry):
    x, y, width, height = geometry
    return x <= point[0] < x + width and y <= point[1] < y + height


def start_in_scene(h, q):
    q.config(width=640, height=480, showfps=0)
    q.start()
    q.wait_window()
    h.wait_until(lambda: INIT_DONE in (q.log() or b""), 30, "the engine to come up")
    q.focus()
    time.sleep(0.5)
    for _ in range(10):
        q.tap("Return", 0.1)
        time.sleep(0.4)
        half = bottom_half(q, "probe")
        pixels = len(half) // 3
        black = sum(1 for i in range(0, pixels * 3, 3) if half[i:i + 3] == b"\0\0\0")
        if black < 0.1 * pixels:
            return
    h.fail("Enter did not enter the main scene")


def test_a_sweep_from_the_screens_edge_turns_the_view(h):
    with h.program() as q:
        start_in_scene(h, q)
        client = q.client_geometry()
        # The window stands in the screen's top-left corner: its left edge is the screen's.
        xdotool(h, "mousemove", 0, client[1] + client[3] // 2)
        time.sleep(1.0)
        at_edge = pointer(h)
        h.check(at_edge[0] <= client[0], "the pointer at the screen's left edge: %r" % (at_edge,))
        before = bottom_half(q, "edge-before")
        for _ in range(8):
            xdotool(h, "mousemove_relative", "--", -40, 0)
            time.sleep(0.03)
        time.sleep(1.5)
        after = bottom_half(q, "edge-after")
        turn = changed(before, after)
        print("  a 320-pixel sweep from the screen's edge changed %.0f %% of the view's lower "
              "half; the pointer stayed at %r" % (100 * turn, pointer(h)), flush=True)
        h.check(turn > 0.3, "the sweep from the edge turned the view")
        q.close_window()
        h.check_equal(q.wait_exit(), 0, "exit code")


def test_the_pointer_stays_inside_while_focused_and_goes_free_with_the_focus(h):
    with h.program() as q:
        start_in_scene(h, q)
        client = q.client_geometry()
        xdotool(h, "mousemove", 1200, 1000)
        time.sleep(0.3)
        h.check(inside(pointer(h), client), "the pointer kept inside the window: %r in %r"
                % (pointer(h), client))

        other = h.focus_other_window()
        time.sleep(0.3)
        xdotool(h, "mousemove", 1000, 800)
        time.sleep(0.3)
        h.check_equal(pointer(h), (1000, 800), "the pointer free once another window has the focus")
        h.check_equal(h.active_window(), other, "the other window keeps the focus")

        q.focus()
        time.sleep(0.5)  # the next input tick acquires the mouse again
        xdotool(h, "mousemove", 1200, 1000)
        time.sleep(0.3)
        h.check(inside(pointer(h), client), "held again with the focus back: %r" % (pointer(h),))
        q.close_window()
        h.check_equal(q.wait_exit(), 0, "exit code")


harness.main(test_a_sweep_from_the_screens_edge_turns_the_view,
             test_the_pointer_stays_inside_while_focused_and_goes_free_with_the_focus)
