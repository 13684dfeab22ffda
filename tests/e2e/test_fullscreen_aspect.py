#!/usr/bin/env python3
"""Full screen on a display whose mode cannot change (Xvfb keeps 1280x1024): the 4:3 back
buffer keeps its aspect ratio, centred at 1280x960, with black bars of 32 rows above and
below; nothing of the picture is stretched into them.
"""
import time

import harness

SCREEN = (1280, 1024)
PLACE = (0, 32, 1280, 960)  # x, y, width, height of the picture


def lit_pixels(shot, first, last):
    """How many pixels of rows first..last-1 are not black."""
    data = shot.rows(first, last)
    return sum(1 for i in range(0, len(data), 3) if max(data[i:i + 3]) > 8)


def lit_share(shot, y):
    return lit_pixels(shot, y, y + 1) / float(shot.width)


def test_full_screen_keeps_the_aspect_ratio(h):
    with h.program() as q:
        q.config(windowed=0, width=800, height=600, colordepth=32)
        q.start()
        q.wait_window()
        h.wait_until(lambda: b"MAIN - engine.Initialize() successful.\n" in (q.log() or b""),
                     30, "the end of the start-up")
        shot = None
        for attempt in range(6):  # the scene's sky fills the picture; the title is black
            q.focus()
            q.hold("Return", 0.25)  # longer than an input tick, also on a loaded machine
            time.sleep(1.0)
            shot = harness.read_pixels(h.screenshot("full-screen-%d" % attempt))
            if lit_share(shot, SCREEN[1] // 2) > 0.9:
                break
        h.check_equal((shot.width, shot.height), SCREEN, "screenshot size")
        x, y, width, height = PLACE
        h.check(lit_share(shot, SCREEN[1] // 2) > 0.9, "the main scene is shown")
        h.check_equal(lit_pixels(shot, 0, y), 0, "lit pixels in the bar above")
        h.check_equal(lit_pixels(shot, y + height, SCREEN[1]), 0, "lit pixels in the bar below")
        # The picture reaches the bars: its first and last shot are the scene's.
        h.check(lit_share(shot, y + 1) > 0.9, "the picture's top row is lit")
        h.check(lit_share(shot, y + height - 2) > 0.5, "the picture's bottom row is lit")
        q.close_window()
        h.check_equal(q.wait_exit(timeout=30), 0, "exit code")


harness.main(test_full_screen_keeps_the_aspect_ratio)
