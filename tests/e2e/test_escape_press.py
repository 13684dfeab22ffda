#!/usr/bin/env python3
"""Escape as a person presses it: a press of any ordinary length in the main scene returns to
the title screen and does not quit; Escape held from the scene into the title quits only once
it has been released and pressed again.

Keys are sampled on a 30 Hz tick, so a press of 30 to 300 ms is seen by one to ten ticks. The
Escape that switched the game state acts again only after a tick has seen it up. Every press
is judged on the first frame the program presents after it (harness press_until): a press that
no tick saw leaves the scene as it was and is pressed again, however slow the frames come.
"""
import harness

QUIT_LINE = b"ENG - GameState set to Quit by InputHandler.  Now quitting...\n"

# Press lengths in milliseconds, short and long mixed.
PRESSES_MS = [30, 300, 45, 250, 60, 200, 80, 150, 100, 120]




def left_scene(frame):
    return frame is None or harness.screen_shown(frame) != "scene"


def in_scene(frame):
    return frame is not None and harness.screen_shown(frame) == "scene"


def enter_scene(h, q, name):
    q.press_until("Return", 0.1, in_scene, "the main scene")
    q.screenshot(name)


def test_presses_of_every_length_return_to_the_title(h):
    with h.program() as q:
        q.start_on_title()
        first_press = 0
        for index, ms in enumerate(PRESSES_MS):
            enter_scene(h, q, "scene-%02d" % index)
            # On a busy machine frames, and with them ticks, come seldom: a short press may need
            # many tries before a tick falls within it.
            presses, frame = q.press_until("Escape", ms / 1000.0, left_scene, "the title screen",
                                           tries=30)
            if frame is None:
                h.fail("a press of %d ms ended the program (press %d)" % (ms, index + 1))
            q.screenshot("after-%02d-%dms" % (index, ms))
            h.check_equal(harness.screen_shown(frame), "title",
                          "a press of %d ms returned to the title" % ms)
            first_press += presses == 1
            print("  %3d ms: the title after %d press(es)" % (ms, presses), flush=True)
        print("  %d of %d presses of 30 to 300 ms returned to the title at once, none quit"
              % (first_press, len(PRESSES_MS)), flush=True)
        h.check(QUIT_LINE not in (q.log() or b""), "no press asked to quit")

        q.press_until("Escape", 0.15, lambda f: f is None, "the program's end")
        h.check_equal(q.wait_exit(), 0, "exit code: a fresh press on the title quits")
        h.check_equal((q.log_lines() or [])[-1:], [harness.LOG_SUCCESSFUL], "the last log line")


def test_escape_held_into_the_title_quits_only_when_pressed_again(h):
    with h.program() as q:
        q.start_on_title()
        enter_scene(h, q, "scene")
        _, frame = q.press_until("Escape", 1.5, left_scene, "the title screen", tries=3)
        # Frames go on after the press: the program still runs.
        after = q.wait_frame() if frame is not None else None
        h.check(after is not None, "Escape held from the scene into the title did not quit")
        q.screenshot("title")
        h.check_equal(harness.screen_shown(after) if after else None, "title",
                      "the title screen after the long press")
        h.check(QUIT_LINE not in (q.log() or b""), "no quit line yet")

        q.press_until("Escape", 0.15, lambda f: f is None, "the program's end")
        h.check_equal(q.wait_exit(), 0, "exit code")
        lines = q.log_lines() or []
        h.check_equal(lines[-3:], [
            QUIT_LINE,
            b"ENG - Gamestate Set to Quit in main loop.  Quiting program... \n",
            harness.LOG_SUCCESSFUL,
        ], "the log's end")


harness.main(test_presses_of_every_length_return_to_the_title,
             test_escape_held_into_the_title_quits_only_when_pressed_again)
