#!/usr/bin/env python3
"""Keys and mouse on the real program: Escape on the title screen, Enter then Escape twice,
keys pressed while another window has the focus, and the mouse turning the view.

Input is sampled at 30 Hz and keys act on every tick on which they are down, except that a key
that switched the game state acts again only once released. A tap shorter than a tick can fall
between two ticks and go unseen, so where a tap must be seen it is tapped again until a tick
saw it. What a key did is read from the first frame the program presents after it (harness
press_until, wait_frame), never after a fixed pause.
"""
import time

import harness

# Every line the engine, the input devices and the entry point write on a clean run that
# ends with Escape on the title screen; the device's, models' and billboards' own lines
# are left to their tests.
EXPECTED = harness.config_log(width=640, height=480, showfps=0).splitlines(keepends=True) + [
    b"ENG - timer.InitTimer() was successful.\n",
    b"ENG - d3d.D3DInitialize() was successful.\n",
    b"DI - InitDirectInput() called\n",
    b"DI - Direct Input interface successfully created \n",
    b"DI - Direct Input Keyboard device created \n",
    b"DI - Data format set for keyboard \n",
    b"DI - Cooperateive level set for keyboard \n",
    b"DI - Keyboard acquired \n",
    b"DI - Direct Input Mouse device created \n",
    b"DI - Mouse data format set \n",
    b"DI - Cooperative level set for mouse \n",
    b"DI - Mouse acquired\n",
    b"DI - Direct Input initialization succesful.\n",
    b"ENG - InitializeDirectInput was successful.\n",
    b"ENG - model loaded.\n",
    b"ENG - level loaded.\n",
    b"ENG - skybox loaded.\n",
    b"ENG - cloudbox loaded.\n",
    b"ENG - sprite created.\n",
    b"ENG - sprite created.\n",
    b"ENG - billboard created.\n",
    b"ENG - billboard created.\n",
    harness.INIT_DONE,
    b"ENG - GameState set to Quit by InputHandler.  Now quitting...\n",
    b"ENG - Gamestate Set to Quit in main loop.  Quiting program... \n",
    harness.LOG_SUCCESSFUL,
]
OWN_TAGS = (b"ENG - ", b"DI - ", b"MAIN - ", b"-----")




def bottom_half(frame):
    """The level, which stands still while the camera does (the clouds above turn on their
    own)."""
    return frame.crop(0, frame.height // 2, frame.width, frame.height - frame.height // 2)


def in_scene(frame):
    return frame is not None and harness.screen_shown(frame) == "scene"


def left_scene(frame):
    return frame is None or harness.screen_shown(frame) != "scene"


def enter_scene(q):
    # Enter has no binding in the main scene: a press more is harmless.
    q.press_until("Return", 0.3, in_scene, "the main scene")


def quit_from_title(h, q):
    q.press_until("Escape", 0.2, lambda f: f is None, "the program's end")
    h.check_equal(q.wait_exit(), 0, "exit code")


def check_log(h, q):
    lines = q.log_lines() or []
    own = [line for line in lines if line.startswith(OWN_TAGS)]
    h.check_equal(b"".join(own), b"".join(EXPECTED), "the engine's, input's and entry's lines")
    h.check_equal(lines[-1:], [harness.LOG_SUCCESSFUL], "the last log line")
    failures = [line for line in lines
                if any(word in line.lower() for word in (b"fail", b"error", b"unable"))]
    h.check_equal(failures, [], "failure lines")


def test_escape_on_the_title_screen_ends_the_program(h):
    with h.program() as q:
        q.start_on_title()
        h.check_equal(harness.screen_shown(q.wait_frame()), "title",
                      "the title screen at start")
        q.screenshot("title")
        quit_from_title(h, q)
        check_log(h, q)


def test_enter_then_escape_twice(h):
    with h.program() as q:
        q.start_on_title()
        enter_scene(q)
        q.screenshot("scene")

        presses, frame = q.press_until("Escape", 0.01, left_scene, "the title screen", tries=30)
        h.check(frame is not None, "the first Escape did not end the program")
        print("  a tick saw tap %d" % presses, flush=True)
        h.check_equal(harness.screen_shown(frame) if frame else None, "title",
                      "the first Escape returned to the title screen")
        q.screenshot("after-escape")
        h.check(q.wait_frame() is not None, "the program runs on the title screen")

        quit_from_title(h, q)
        check_log(h, q)


def test_keys_do_nothing_while_another_window_has_the_focus(h):
    with h.program() as q:
        q.start_on_title()
        other = h.focus_other_window()
        h.check_equal(h.active_window(), other, "the other window has the focus")

        # Held for many ticks: either key would act at once if the program saw it, and the
        # frames after the keys would show it.
        h.tap("Return", 0.4)
        h.tap("Escape", 0.4)
        h.check(q.wait_frame() is not None and q.wait_frame() is not None,
                "Escape in another window does not end the program")
        h.check_equal(h.active_window(), other, "the other window kept the focus")

        q.focus()
        frame = q.wait_frame()
        frame = q.wait_frame() if frame is not None else None
        h.check(frame is not None, "the program runs once the focus is back")
        q.screenshot("focus-back")
        h.check_equal(harness.screen_shown(frame) if frame else None, "title",
                      "Enter in another window did not enter the main scene")

        quit_from_title(h, q)
        check_log(h, q)


def test_the_mouse_turns_the_view_and_the_pointer_stays_free(h):
    with h.program() as q:
        q.start_on_title()
        x, y, width, height = q.client_geometry()
        h.move_pointer(x + width // 2, y + height // 2)
        enter_scene(q)

        # The view settles (the pointer's move into relative mode may turn it a little); then
        # it stands still over frames without input.
        def settled():
            before = bottom_half(q.wait_frame())
            return bottom_half(q.wait_frame()).changed_share(before) < 0.001 and before
        still = h.wait_until(settled, 30, "the view to settle")
        # Five frames and half a second at the least.
        frames, since = 0, time.monotonic()
        while frames < 5 or time.monotonic() - since < 0.5:
            frame = q.wait_frame()
            frames += 1
        q.screenshot("still")
        h.check(bottom_half(frame).changed_share(still) < 0.01,
                "the view stands still without input")
        for _ in range(8):
            q.mouse_move_relative(20, 0)
        h.wait_until(lambda: bottom_half(q.wait_frame()).changed_share(still) > 0.05, 30,
                     "moving the mouse to turn the view")
        q.screenshot("turned")

        # The mouse is not exclusive: the pointer is the desktop's, free to leave the window
        # while it has the focus (test_pointer_hold.py).
        h.move_pointer(1200, 1000)
        h.check_equal(h.pointer(), (1200, 1000), "the pointer outside the window")

        # Held across ticks, Escape returns to the title screen; pressed again, it ends the
        # program.
        _, frame = q.press_until("Escape", 0.4, left_scene, "the title screen")
        h.check(frame is not None and q.wait_frame() is not None,
                "the Escape held from the scene did not quit")
        quit_from_title(h, q)
        check_log(h, q)


harness.main(test_escape_on_the_title_screen_ends_the_program, test_enter_then_escape_twice,
             test_keys_do_nothing_while_another_window_has_the_focus,
             test_the_mouse_turns_the_view_and_the_pointer_stays_free)
