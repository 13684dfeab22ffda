#!/usr/bin/env python3
"""Full screen on a display whose mode cannot change (Xvfb keeps 1280x1024): the 4:3 back
buffer keeps its aspect ratio, centred at 1280x960, with black bars of 32 rows above and
below; nothing of the picture is stretched into them.
"""
import subprocess
import time

import harness

SCREEN = (1280, 1024)
PLACE = (0, 32, 1280, 960)  # x, y, width, height of the picture


def rgb_rows(path):
    """The screenshot as rows of (r, g, b), through ImageMagick's binary PPM."""
    data = subprocess.run(["convert", str(path), "ppm:-"], capture_output=True, check=True,
                          timeout=60).stdout
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum, each after blanks
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    width, height = int(fields[1]), int(fields[2])
    return [[tuple(data[at + 3 * (y * width + x):at + 3 * (y * width + x) + 3])
             for x in range(width)] for y in range(height)]


def black_rows(rows, first, last):
    """How many pixels of rows first..last-1 are not black."""
    return sum(1 for y in range(first, last) for p in rows[y] if max(p) > 8)


def lit_share(rows, y):
    return sum(1 for p in rows[y] if max(p) > 8) / float(len(rows[y]))


def test_full_screen_keeps_the_aspect_ratio(h):
    with h.program() as q:
        q.config(windowed=0, width=800, height=600, colordepth=32)
        q.start()
        q.wait_window()
        h.wait_until(lambda: b"MAIN - engine.Initialize() successful.\n" in (q.log() or b""),
                     30, "the end of the start-up")
        rows = None
        for attempt in range(6):  # the scene's sky fills the picture; the title is black
            q.focus()
            q.hold("Return", 0.25)  # longer than an input tick, also on a loaded machine
            time.sleep(1.0)
            rows = rgb_rows(h.screenshot("full-screen-%d" % attempt))
            if lit_share(rows, SCREEN[1] // 2) > 0.9:
                break
        h.check_equal((len(rows[0]), len(rows)), SCREEN, "screenshot size")
        x, y, width, height = PLACE
        h.check(lit_share(rows, SCREEN[1] // 2) > 0.9, "the main scene is shown")
        h.check_equal(black_rows(rows, 0, y), 0, "lit pixels in the bar above")
        h.check_equal(black_rows(rows, y + height, SCREEN[1]), 0, "lit pixels in the bar below")
        # The picture reaches the bars: its first and last rows are the scene's.
        h.check(lit_share(rows, y + 1) > 0.9, "the picture's top row is lit")
        h.check(lit_share(rows, y + height - 2) > 0.5, "the picture's bottom row is lit")
        q.close_window()
        h.check_equal(q.wait_exit(timeout=30), 0, "exit code")


harness.main(test_full_screen_keeps_the_aspect_ratio)
