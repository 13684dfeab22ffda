"""A whole run (title screen, main scene, back, quit) checked for leaks and invalid accesses.

In the sanitizer build (the program links AddressSanitizer) the program runs as it is, with
LeakSanitizer at exit and the system libraries' own leaks suppressed (tools/lsan.supp). The GL
driver is unloaded before the leak check, so what it keeps shows as "<unknown module>" and no
suppression can name it; LeakSanitizer therefore reports without changing the exit code, and
harness.sanitizer_findings() fails on every leak with a frame in our code, and on any address
or undefined-behaviour report or GL error (the device checks after every operation there). In
any other build the program runs under valgrind's memcheck at a
small resolution, with the system libraries' findings suppressed (tools/valgrind.supp); the test
then requires no error and nothing definitely or indirectly lost. QUORVANE_LEAKS_VALGRIND=0
leaves memcheck out of a normal build's run (the test then only drives the run).
"""
import os
import re
import shutil
import time

import harness

SOURCE = harness.SOURCE_DIR
QUIT_LINES = [b"ENG - GameState set to Quit by InputHandler.  Now quitting...\n",
              b"ENG - Gamestate Set to Quit in main loop.  Quiting program... \n",
              b"----- Program Successful -----\n"]
def use_valgrind(workdir, log_path):
    """Puts a wrapper in place of ./quorvane that runs the real one under memcheck."""
    real = workdir / "quorvane.real"
    (workdir / "quorvane").rename(real)
    wrapper = workdir / "quorvane"
    wrapper.write_text(
        "#!/bin/sh\n"
        "exec valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect "
        "--errors-for-leak-kinds=definite,indirect --track-origins=no --num-callers=30 "
        "--suppressions=%s --gen-suppressions=all --log-file=%s ./quorvane.real\n"
        % (SOURCE / "tools" / "valgrind.supp", log_path))
    wrapper.chmod(0o755)


def whole_run(h, q, slow):
    """Title screen, main scene with some flying, back to the title, quit."""
    wait = 4.0 if slow else 1.0
    q.wait_window(timeout=600 if slow else 60)
    h.wait_until(lambda: b"MAIN - engine.Initialize() successful.\n" in (q.log() or b""),
                 600 if slow else 60, "the program to initialise")
    time.sleep(wait)
    q.hold("Return", 0.5 if slow else 0.2)  # seen on a tick: the main scene
    time.sleep(wait)
    q.hold("Up", wait)
    for dx, dy in [(40, 0), (0, 30), (-60, -20)]:
        q.mouse_move_relative(dx, dy)
        time.sleep(0.1)
    time.sleep(wait)
    # Each press of Escape leaves the main scene or, on the title screen, quits; the press that
    # left the scene acts again only once released, so press, release and press again.
    deadline = time.monotonic() + (600 if slow else 30)
    while q.running() and time.monotonic() < deadline:
        q.hold("Escape", wait / 2)
        time.sleep(wait)
    h.check(not q.running(), "Escape pressed twice quit the program")


def test_whole_run_leaks(h):
    with h.program() as q:
        program = q.workdir / "quorvane"
        asan = harness.sanitized(program)
        valgrind = not asan and os.environ.get("QUORVANE_LEAKS_VALGRIND", "1") != "0"
        if valgrind and not shutil.which("valgrind"):
            h.fail("valgrind is not installed (tools/deps.sh test installs it)")
        memcheck_log = h.artifacts / "memcheck.txt"
        env = {}
        if asan:
            env = dict(harness.SANITIZER_OPTIONS)
            print("  checking with LeakSanitizer", flush=True)
        elif valgrind:
            use_valgrind(q.workdir, memcheck_log)
            # One rendering thread keeps memcheck's serialised threads from thrashing.
            env = {"LP_NUM_THREADS": "0"}
            print("  checking with valgrind memcheck", flush=True)
        q.config(width=320, height=240, showfps=1)
        started = time.monotonic()
        q.start(env=env)
        whole_run(h, q, slow=valgrind)
        code = q.wait_exit(timeout=120)
        print("  the run took %.0f s" % (time.monotonic() - started), flush=True)
        h.check_equal(code, 0, "exit code")
        h.check_equal(q.log_lines()[-3:], QUIT_LINES, "the log's last lines")
        findings = harness.sanitizer_findings(q.stderr())
        h.check(not findings, "sanitizer findings in our code:\n%s" % "\n\n".join(findings))
        if asan:
            print("  LeakSanitizer: %d leak records, %d in our code"
                  % (len(re.findall(r"^(?:Direct|Indirect) leak of ", q.stderr(), re.M)),
                     len(findings)), flush=True)
        if valgrind:
            # One summary per process: forked children write to the same file.
            text = memcheck_log.read_text(errors="replace") if memcheck_log.exists() else ""
            errors = [int(n) for n in re.findall(r"ERROR SUMMARY: (\d+) errors", text)]
            h.check(errors, "memcheck wrote no summary:\n%s" % text[-3000:])
            print("  memcheck: %d process(es), errors %s" % (len(errors), errors), flush=True)
            h.check_equal(sum(errors), 0, "memcheck errors (see %s)" % memcheck_log)
            for kind in ["definitely lost", "indirectly lost"]:
                lost = sum(int(n.replace(",", ""))
                           for n in re.findall(r"%s: ([\d,]+) bytes" % kind, text))
                h.check_equal(lost, 0, "memcheck: %s bytes" % kind)

if __name__ == "__main__":
    harness.main(test_whole_run_leaks)
