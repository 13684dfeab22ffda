#!/usr/bin/env python3
"""Keys and mouse on the real program: Escape on the title screen, Enter then Escape twice,
keys pressed while another window has the focus, and the mouse turning the view.

Input is sampled at 30 Hz and keys act on every tick on which they are down, except that a key
that switched the game state acts again only once released. A tap shorter than a tick can fall
between two ticks and go unseen, so where a tap must be seen it is tapped again until a tick
saw it.
"""
import os
import subprocess
import time

import harness

INIT_DONE = b"MAIN - engine.Initialize() successful.\n"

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
    INIT_DONE,
    b"ENG - GameState set to Quit by InputHandler.  Now quitting...\n",
    b"ENG - Gamestate Set to Quit in main loop.  Quiting program... \n",
    harness.LOG_SUCCESSFUL,
]
OWN_TAGS = (b"ENG - ", b"DI - ", b"MAIN - ", b"-----")


def start(h, q):
    q.config(width=640, height=480, showfps=0)
    q.start()
    q.wait_window()
    h.wait_until(lambda: q.log() is not None and INIT_DONE in q.log(), 30,
                 "the engine to come up")
    q.focus()
    # Let the focus settle before the first key.
    time.sleep(0.5)


def xdotool(h, *args):
    """xdotool on the test's display, to whatever window has the focus."""
    env = dict(os.environ, DISPLAY=h.display)
    subprocess.run(["xdotool"] + list(args), env=env, check=True, timeout=10)


def black_fraction(h, q, name):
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


def bottom_half(q, name):
    """Raw RGB of the bottom half of the client area: the level, which stands still while the
    camera does (the clouds above turn on their own)."""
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


def pointer(h):
    env = dict(os.environ, DISPLAY=h.display)
    out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=env, check=True,
                         capture_output=True, text=True, timeout=10).stdout
    fields = dict(line.split("=", 1) for line in out.split())
    return int(fields["X"]), int(fields["Y"])


def showing(h, q, name):
    fraction = black_fraction(h, q, name)
    if fraction >= 0.5:
        return "title"
    if fraction <= 0.1:
        return "scene"
    return "unclear (%.2f black)" % fraction


def enter_scene(h, q):
    """Enter until the main scene shows: on a busy machine a press can fall between ticks."""
    for _ in range(5):
        q.hold("Return", 0.3)  # Enter has no binding in the main scene: holding is harmless
        try:
            h.wait_until(lambda: showing(h, q, "scene") == "scene", 4, "the main scene")
            return
        except harness.Failure:
            continue
    h.fail("Enter did not enter the main scene")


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
        start(h, q)
        h.check_equal(showing(h, q, "title"), "title", "the title screen at start")
        q.hold("Escape", 0.2)
        h.check_equal(q.wait_exit(), 0, "exit code")
        check_log(h, q)


def test_enter_then_escape_twice(h):
    with h.program() as q:
        start(h, q)
        enter_scene(h, q)

        back = False
        for attempt in range(30):
            q.tap("Escape", 0.01)
            time.sleep(0.2)
            if not q.running():
                h.fail("the first Escape ended the program (attempt %d)" % attempt)
            if showing(h, q, "after-escape") == "title":
                print("  a tick saw tap %d" % (attempt + 1), flush=True)
                back = True
                break
        h.check(back, "the first Escape returned to the title screen")
        time.sleep(0.3)
        h.check(q.running(), "the program runs on the title screen")

        q.hold("Escape", 0.2)
        h.check_equal(q.wait_exit(), 0, "exit code")
        check_log(h, q)


def test_keys_do_nothing_while_another_window_has_the_focus(h):
    with h.program() as q:
        start(h, q)
        other = h.focus_other_window()
        time.sleep(0.5)
        h.check_equal(h.active_window(), other, "the other window has the focus")

        # Held for many ticks: either key would act at once if the program saw it.
        xdotool(h, "keydown", "Return", "sleep", "0.4", "keyup", "Return")
        xdotool(h, "keydown", "Escape", "sleep", "0.4", "keyup", "Escape")
        time.sleep(0.5)
        h.check(q.running(), "Escape in another window does not end the program")
        h.check_equal(h.active_window(), other, "the other window kept the focus")

        q.focus()
        time.sleep(0.5)
        h.check(q.running(), "the program runs once the focus is back")
        h.check_equal(showing(h, q, "focus-back"), "title",
                      "Enter in another window did not enter the main scene")

        q.hold("Escape", 0.2)
        h.check_equal(q.wait_exit(), 0, "exit code after the focus came back")
        check_log(h, q)


def test_the_mouse_turns_the_view_and_stays_free(h):
    with h.program() as q:
        start(h, q)
        x, y, width, height = q.client_geometry()
        xdotool(h, "mousemove", str(x + width // 2), str(y + height // 2))
        enter_scene(h, q)
        time.sleep(1.0)

        still = bottom_half(q, "still-1")
        time.sleep(0.5)
        h.check(changed(still, bottom_half(q, "still-2")) < 0.01,
                "the view stands still without input")
        for _ in range(8):
            q.mouse_move_relative(20, 0)
            time.sleep(0.05)
        time.sleep(1.0)
        h.check(changed(still, bottom_half(q, "turned")) > 0.05, "moving the mouse turned the view")

        # While the window has the focus the pointer stays inside it (test_pointer_hold.py
        # lets it go with the focus).
        xdotool(h, "mousemove", "1200", "1000")
        time.sleep(0.2)
        px, py = pointer(h)
        h.check(x <= px < x + width and y <= py < y + height, "the pointer kept inside the window")

        # Held across ticks, Escape returns to the title screen; pressed again, it ends the
        # program.
        q.hold("Escape", 0.4)
        time.sleep(0.3)
        h.check(q.running(), "the Escape held from the scene did not quit")
        q.hold("Escape", 0.2)
        h.check_equal(q.wait_exit(), 0, "exit code")
        check_log(h, q)


harness.main(test_escape_on_the_title_screen_ends_the_program, test_enter_then_escape_twice,
             test_keys_do_nothing_while_another_window_has_the_focus,
             test_the_mouse_turns_the_view_and_stays_free)
