#!/usr/bin/env python3
"""However a run ends, it ends as closing the window does: the log complete and flushed, and
exit code 0.

Signals (SIGINT, SIGTERM, SIGHUP) on the title screen, in the main scene and while a message
box is open, before any window exists; the window destroyed by another client; the program's
connection killed by the X server; the X server itself killed mid-run.
"""
import signal
import time

import harness

INIT_DONE = b"MAIN - engine.Initialize() successful.\n"
OWN_TAGS = (b"ENG - ", b"DI - ", b"MAIN - ", b"-----")
# A run that ends in the loop, however: its own lines end as a closed window's run does.
RUN_END = [INIT_DONE, harness.LOG_SUCCESSFUL]


def started(h, q):
    q.config(width=640, height=480, showfps=0)
    q.start()
    q.wait_window()
    h.wait_until(lambda: INIT_DONE in (q.log() or b""), 30, "the engine to come up")
    time.sleep(0.3)


def enter_scene(h, q):
    q.focus()
    q.tap("Return", 0.1)
    time.sleep(0.5)


def check_orderly_end(h, q, what, end_lines=None):
    h.check_equal(q.wait_exit(10), 0, "exit code after %s" % what)
    lines = q.log_lines() or []
    own = [line for line in lines if line.startswith(OWN_TAGS)]
    h.check_equal(own[-2:], end_lines or RUN_END, "the log's end after %s" % what)
    failures = [line for line in lines if b"fail" in line.lower()]
    h.check_equal(failures, [], "failure lines after %s" % what)


# (name, signal, where)
SIGNAL_CASES = [
    ("SIGINT on the title screen", signal.SIGINT, "title"),
    ("SIGTERM on the title screen", signal.SIGTERM, "title"),
    ("SIGHUP on the title screen", signal.SIGHUP, "title"),
    ("SIGINT in the main scene", signal.SIGINT, "scene"),
    ("SIGTERM in the main scene", signal.SIGTERM, "scene"),
]


def test_signals_end_a_running_program_as_closing_its_window_does(h):
    for name, number, where in SIGNAL_CASES:
        print("  " + name, flush=True)
        with h.program() as q:
            started(h, q)
            if where == "scene":
                enter_scene(h, q)
            q.screenshot(name.replace(" ", "-"))
            q.send_signal(number)
            check_orderly_end(h, q, name)


SHUTDOWN = harness.SHUTDOWN_LINES.splitlines(keepends=True)

# (name, what is removed, box caption, box text, the last lines of the log, or None when no
# log can be written): the box answers as if dismissed, and the run ends as that failure ends.
BOX_CASES = [
    ("the start-up failure box", "data/objects/qvn/qvn.txt", "Error",
     "Failed to initialize program!",
     [b"ENG - model not loaded.\n", b"MAIN - engine.Initialize() failed.\n"] + SHUTDOWN),
    ("the configuration box, before any window", "system/config.cfg", "Error",
     "Failed to read in configuration file.",
     [harness.LOG_CREATED, b"MAIN - engine.ReadConfigurationFile() failed.\n"] + SHUTDOWN),
    ("the log box, with no log", "log", "Error!",
     "Failed to initialize the logfile.  Please make sure that all files are in the correct "
     "directories.", None),
]


def test_signals_close_an_open_message_box_and_end_the_program(h):
    for name, removed, caption, text, end in BOX_CASES:
        for number in (signal.SIGINT, signal.SIGTERM):
            what = "%s on %s" % (signal.Signals(number).name, name)
            print("  " + what, flush=True)
            with h.program() as q:
                q.remove(removed)
                q.start()
                box = q.wait_message_box(caption)
                h.check_equal(box.text, text, "the box of %s" % name)
                time.sleep(0.3)
                h.screenshot("box-%s-%s" % (removed.replace("/", "_"), number))
                q.send_signal(number)
                h.check_equal(q.wait_exit(10), 0, "exit code after %s" % what)
                if end is None:
                    h.check_equal(q.log(), None, "no log after %s" % what)
                else:
                    lines = q.log_lines() or []
                    h.check_equal(b"".join(lines[-len(end):]), b"".join(end),
                                  "the log's end after %s" % what)
                h.wait_until(lambda: not any(t == caption for _, _, t in
                                             h.windows()),
                             5, "the box to be gone after %s" % what)


def test_the_window_destroyed_by_another_client_ends_the_program(h):
    with h.program() as q:
        started(h, q)
        q.destroy_window()  # XDestroyWindow from another client
        check_orderly_end(h, q, "the window's destruction")
        h.check("X Error" not in q.stderr(), "no Xlib error report")


def test_the_program_killed_off_the_display_ends_as_closing_its_window_does(h):
    with h.program() as q:
        started(h, q)
        enter_scene(h, q)
        q.kill_client()  # XKillClient: the server drops the program
        check_orderly_end(h, q, "the server dropped the program's connection")


def test_the_x_server_killed_mid_run_ends_the_program_as_closing_its_window_does(h):
    with h.program() as q:
        started(h, q)
        enter_scene(h, q)
        h.kill_x_server()
        check_orderly_end(h, q, "the X server died")
        h.check("X connection lost" in q.stderr(), "one line on standard error says why")


harness.main(test_signals_end_a_running_program_as_closing_its_window_does,
             test_signals_close_an_open_message_box_and_end_the_program,
             test_the_window_destroyed_by_another_client_ends_the_program,
             test_the_program_killed_off_the_display_ends_as_closing_its_window_does,
             test_the_x_server_killed_mid_run_ends_the_program_as_closing_its_window_does)
