#!/usr/bin/env python3
"""Escape as a person presses it: a press of any ordinary length in the main scene returns to
the title screen and does not quit; Escape held from the scene into the title quits only once
it has been released and pressed again.

Keys are sampled on a 30 Hz tick, so a press of 30 to 300 ms is seen by one to ten ticks. The
Escape that switched the game state acts again only after a tick has seen it up.
"""
import subprocess
import time

import harness

INIT_DONE = b"MAIN - engine.Initialize() successful.\n"
QUIT_LINE = b"ENG - GameState set to Quit by InputHandler.  Now quitting...\n"

# Press lengths in milliseconds, short and long mixed.
PRESSES_MS = [30, 300, 45, 250, 60, 200, 80, 150, 100, 120]


def start(h, q):
    q.config(width=640, height=480, showfps=0)
    q.start()
    q.wait_window()
    h.wait_until(lambda: INIT_DONE in (q.log() or b""), 30, "the engine to come up")
    q.focus()
    time.sleep(0.5)


def black_fraction(q, name):
    """Share of pure black pixels in the bottom right quarter of the client area: the title
    screen's background there, while the main scene's sky and level fill it."""
    path = q.screenshot(name)
    size = subprocess.run(["identify", "-format", "%w %h", str(path)], capture_output=True,
                          check=True, timeout=20).stdout.split()
    width, height = int(size[0]), int(size[1])
    crop = "%dx%d+%d+%d" % (width // 2, height // 2, width // 2, height // 2)
    raw = subprocess.run(["convert", str(path), "-crop", crop, "+repage", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True, timeout=20).stdout
    pixels = len(raw) // 3
    black = sum(1 for i in range(0, pixels * 3, 3) if raw[i:i + 3] == b"\0\0\0")
    return black / float(max(pixels, 1))


def showing(q, name):
    fraction = black_fraction(q, name)
    if fraction >= 0.5:
        return "title"
    if fraction <= 0.1:
        return "scene"
    return "unclear (%.2f black)" % fraction


def enter_scene(h, q, name):
    """Enter until the main scene shows (a short Enter can fall between two ticks)."""
    for _ in range(10):
        q.tap("Return", 0.1)
        time.sleep(0.3)
        if showing(q, name) == "scene":
            return
    h.fail("Enter did not enter the main scene")


def test_presses_of_every_length_return_to_the_title(h):
    with h.program() as q:
        start(h, q)
        first_press = 0
        for index, ms in enumerate(PRESSES_MS):
            enter_scene(h, q, "scene-%02d" % index)
            # A press that falls between two ticks is not seen at all (the keys are sampled,
            # not queued): press again, as a person would, but never more than three times.
            tries = 0
            where = "scene"
            while where == "scene" and tries < 3:
                tries += 1
                q.tap("Escape", ms / 1000.0)
                time.sleep(0.3)
                if not q.running():
                    h.fail("a press of %d ms ended the program (press %d)" % (ms, index + 1))
                where = showing(q, "after-%02d-%dms" % (index, ms))
            h.check_equal(where, "title", "a press of %d ms returned to the title" % ms)
            if where == "title" and tries == 1:
                first_press += 1
            print("  %3d ms: the title after %d press(es)" % (ms, tries), flush=True)
        print("  %d of %d presses of 30 to 300 ms returned to the title at once, none quit"
              % (first_press, len(PRESSES_MS)), flush=True)
        h.check(QUIT_LINE not in (q.log() or b""), "no press asked to quit")

        q.tap("Escape", 0.15)
        h.check_equal(q.wait_exit(), 0, "exit code: a fresh press on the title quits")
        h.check_equal((q.log_lines() or [])[-1:], [harness.LOG_SUCCESSFUL], "the last log line")


def test_escape_held_into_the_title_quits_only_when_pressed_again(h):
    with h.program() as q:
        start(h, q)
        enter_scene(h, q, "scene")
        q.tap("Escape", 1.5)  # some 45 ticks
        time.sleep(0.3)
        h.check(q.running(), "Escape held from the scene into the title did not quit")
        h.check_equal(showing(q, "title"), "title", "the title screen after the long press")
        h.check(QUIT_LINE not in (q.log() or b""), "no quit line yet")

        q.tap("Escape", 0.15)
        h.check_equal(q.wait_exit(), 0, "exit code")
        lines = q.log_lines() or []
        h.check_equal(lines[-3:], [
            QUIT_LINE,
            b"ENG - Gamestate Set to Quit in main loop.  Quiting program... \n",
            harness.LOG_SUCCESSFUL,
        ], "the log's end")


harness.main(test_presses_of_every_length_return_to_the_title,
             test_escape_held_into_the_title_quits_only_when_pressed_again)
