#!/usr/bin/env python3
"""The Windows build under Wine beside the Linux build: a clean start and shutdown, and the
start-ups that fail for want of the configuration, the log directory or a model, give the same
boxes and byte-identical logs on both. Each case runs the Linux program first, then the
Windows one, in fresh copies of their run directories, on the same X server."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "e2e"))
import harness  # noqa: E402

INIT_DONE = b"MAIN - engine.Initialize() successful.\n"
WINE_TIMEOUT = 60  # Wine's first start in a prefix brings up its services as well


def require_windows(h):
    run_dir = harness.windows_run_dir()
    if run_dir is None:
        h.fail("no Windows build (tools/build-windows.sh, or set QUORVANE_WINDOWS_RUN_DIR)")
    return run_dir


def clean_run(h, run_dir):
    """Start, wait for the engine, close through the window manager: exit code and log."""
    with h.program(run_dir) as q:
        q.start()
        q.wait_window(timeout=WINE_TIMEOUT)
        h.wait_until(lambda: INIT_DONE in (q.log() or b""), WINE_TIMEOUT, "the engine")
        q.close_window()
        return q.wait_exit(timeout=WINE_TIMEOUT), q.log()


def failed_run(h, run_dir, prepare, caption):
    """The box, dismissed; exit code and log."""
    with h.program(run_dir) as q:
        prepare(q)
        q.start()
        box = q.wait_message_box(caption, timeout=WINE_TIMEOUT)
        text = box.text
        q.dismiss(box)
        code = q.wait_exit(timeout=WINE_TIMEOUT)
        return text, code, q.log()


def test_start_and_shutdown_logs_are_identical(h):
    windows = require_windows(h)
    linux_code, linux_log = clean_run(h, None)
    windows_code, windows_log = clean_run(h, windows)
    h.check_equal((linux_code, windows_code), (0, 0), "exit codes")
    h.check(linux_log.endswith(harness.LOG_SUCCESSFUL), "the Linux run ends successfully")
    h.check_equal(windows_log, linux_log, "the Windows log against the Linux one")


CASES = [
    ("no configuration", lambda q: q.remove_config(), "Error",
     "Failed to read in configuration file."),
    ("no log directory", lambda q: q.remove_log_dir(), "Error!",
     "Failed to initialize the logfile.  Please make sure that all files are in the correct "
     "directories."),
    ("no title model", lambda q: q.remove("data/objects/qvn/qvn.txt"), "Error", None),
    ("no cloud box", lambda q: q.remove("data/objects/cloud box/cloud box.txt"), "Error", None),
]


def test_failed_start_ups_show_the_same_boxes_and_logs(h):
    windows = require_windows(h)
    for what, prepare, caption, text in CASES:
        linux_text, linux_code, linux_log = failed_run(h, None, prepare, caption)
        windows_text, windows_code, windows_log = failed_run(h, windows, prepare, caption)
        if text is not None:
            h.check_equal(linux_text, text, what + ": the Linux box")
        h.check(linux_text, what + ": the Linux box has a text")
        h.check_equal(windows_text, linux_text, what + ": the Windows box against the Linux one")
        h.check_equal((linux_code, windows_code), (0, 0), what + ": exit codes")
        h.check_equal(windows_log, linux_log, what + ": the Windows log against the Linux one")


LOG_BOX = CASES[1][3]
PLANTED = ["link to a file", "dangling link", "hard link", "directory"]


def planted_run(h, run_dir, kind):
    """A log name that is not the program's own file: the box, the exit code, and what became
    of the file outside the run folder."""
    with h.program(run_dir) as q:
        outside = q.workdir.parent / "outside"
        outside.mkdir()
        (outside / "precious").write_bytes(b"not the program's\n")
        q.plant_log(kind, outside)
        q.start()
        box = q.wait_message_box("Error!", timeout=WINE_TIMEOUT)
        text = box.text
        q.dismiss(box)
        code = q.wait_exit(timeout=WINE_TIMEOUT)
        return text, code, (outside / "precious").read_bytes(), (outside / "created").exists()


def test_a_planted_log_is_refused_by_both(h):
    windows = require_windows(h)
    for kind in PLANTED:
        linux = planted_run(h, None, kind)
        windows_result = planted_run(h, windows, kind)
        h.check_equal(linux, (LOG_BOX, 0, b"not the program's\n", False), kind + ": Linux")
        h.check_equal(windows_result, linux, kind + ": the Windows build against the Linux one")


harness.main(test_start_and_shutdown_logs_are_identical,
             test_failed_start_ups_show_the_same_boxes_and_logs,
             test_a_planted_log_is_refused_by_both)
