#!/usr/bin/env python3
"""A run folder from elsewhere and a host that runs short: a link, a second name or something
other than a file at the log's name is refused before anything is written, as a missing log
folder is (its box, exit code 0); a file-size limit makes the log's writes fail, said once on
standard error, and the run goes on; under an address-space limit the program still ends the
way a failure ends, never with an exception or a signal.

The limits are set by a small wrapper put in place of ./quorvane in the run's own copy, so that
the program runs under them from its first instruction.
"""
import os
import signal

import harness

LOG_BOX = ("Failed to initialize the logfile.  Please make sure that all files are in the "
           "correct directories.")
MODEL_BOX = "Failed to initialize program!"


def under_limits(q, *limits, cpus=None):
    """Puts a wrapper in place of the program that runs it under prlimit's `limits` and, with
    `cpus`, on that many of the CPUs this process may use (the address space a run takes
    grows with its threads, one or more per CPU)."""
    program = q.workdir / "quorvane"
    program.rename(q.workdir / "quorvane.limited")
    pin = ""
    if cpus:
        chosen = sorted(os.sched_getaffinity(0))[:cpus]
        pin = "taskset -c %s " % ",".join(str(c) for c in chosen)
    program.write_text("#!/bin/sh\nexec %sprlimit %s -- ./quorvane.limited \"$@\"\n"
                       % (pin, " ".join(limits)))
    program.chmod(0o755)


PLANTED = [
    ("link to a file", "is a symbolic link"),
    ("dangling link", "is a symbolic link"),
    ("hard link", "has more than one name (a hard link)"),
    ("directory", "not a regular file"),
    ("FIFO", "not a regular file"),
]


def test_a_planted_log_is_refused_and_left_as_it_was(h):
    for kind, reason in PLANTED:
        with h.program() as q:
            # Outside the run folder but on its file system, so that a hard link can be made.
            outside = q.workdir.parent / "outside"
            outside.mkdir()
            (outside / "precious").write_bytes(b"not the program's\n")
            q.plant_log(kind, outside)
            q.start()
            box = q.wait_message_box("Error!")
            h.check_equal(box.text, LOG_BOX, kind + ": box text")
            q.dismiss(box)
            h.check_equal(q.wait_exit(), 0, kind + ": exit code")
            h.check_equal((outside / "precious").read_bytes(), b"not the program's\n",
                          kind + ": the file outside")
            h.check(not (outside / "created").exists(), kind + ": nothing created outside")
            h.check("log: log//logfile.log: %s\n" % reason in q.stderr(),
                    "%s: the reason on standard error:\n%s" % (kind, q.stderr()))
            h.check(not (q.workdir / "system" / "config.cfg").read_bytes() == b"",
                    kind + ": the configuration untouched")


def test_a_size_limit_makes_log_writes_fail_once(h):
    # Without a display the run is short and its log is known: twelve lines, past 200 bytes.
    with h.program() as q:
        under_limits(q, "--fsize=200")
        q.start(display=False)
        code = q.wait_exit()
        h.check_equal(code, 0, "exit code (not SIGXFSZ, %d)" % -signal.SIGXFSZ)
        said = [line for line in q.stderr().splitlines() if line.startswith("log:")]
        h.check_equal(said, ["log: File too large"], "the failed writes, said once")
        h.check_equal(len(q.log() or b""), 200, "the log up to the limit")
        h.check("no display" in q.stderr(), "the run went on to the display check:\n"
                + q.stderr())


def test_an_address_space_limit_ends_as_a_failure_ends(h):
    # The sanitizers reserve terabytes of address space and cannot run under such a limit.
    if harness.sanitized(harness.default_run_dir() / "quorvane"):
        print("  skipped: a sanitizer build cannot run under an address-space limit")
        return
    # On two CPUs, with the GL driver's threads as many: at 320 MB the texture budget refuses
    # the level, and the box that says so then finds no address space for a thread of its own.
    with h.program() as q:
        q.config(width=320, height=240, showfps=0)
        under_limits(q, "--as=320000000", cpus=2)
        q.start(env={"LP_NUM_THREADS": "2"})
        box = q.wait_message_box("Error", timeout=60)
        h.check_equal(box.text, MODEL_BOX, "box text")
        q.dismiss(box)
        h.check_equal(q.wait_exit(timeout=60), 0, "exit code")
        h.check("terminate" not in q.stderr() and "stopped" not in q.stderr(),
                "no exception escaped:\n" + q.stderr())
        h.check((q.log() or b"").endswith(b"DI - ShutdownDirectInput() called.\n"),
                "the log ends with the shutdown")


def test_too_few_descriptors_are_named_as_such(h):
    # The display is there: what is missing is descriptors to reach it.
    with h.program() as q:
        under_limits(q, "--nofile=8")
        q.start()
        h.check_equal(q.wait_exit(), 0, "exit code")
        h.check("Too many open files" in q.stderr() and "no display" not in q.stderr(),
                "the reason on standard error:\n" + q.stderr())


def test_a_bad_texture_budget_setting_is_said_and_ignored(h):
    for setting in ("-18446744073709551615", "abc", " 64", "64MB"):
        with h.program() as q:
            q.config(width=320, height=240, showfps=0)
            q.start(env={"QUORVANE_TEXTURE_MEMORY_MB": setting})
            q.wait_window(timeout=30)
            q.close_window()
            h.check_equal(q.wait_exit(timeout=30), 0, setting + ": exit code")
            h.check("QUORVANE_TEXTURE_MEMORY_MB=%s: not a whole number of MiB of at least 1; "
                    "ignored\n" % setting in q.stderr(), setting + ": said:\n" + q.stderr())
            h.check((q.log() or b"").endswith(b"----- Program Successful -----\n"),
                    setting + ": the run as without it")


harness.main(test_a_planted_log_is_refused_and_left_as_it_was,
             test_too_few_descriptors_are_named_as_such,
             test_a_bad_texture_budget_setting_is_said_and_ignored,
             test_a_size_limit_makes_log_writes_fail_once,
             test_an_address_space_limit_ends_as_a_failure_ends)
