"""Start-up faults other than broken models, as a user meets them: the four fixed images missing
or corrupt, a log that cannot be opened, configuration values out of the usual range, no
display at all, and the window closed while a message box is open. Every case ends with exit
code 0 and no process left; the failure cases with their box and their log lines.

Note on the log: the tests run as root, for whom a read-only directory is still writable, so a
log that cannot be opened is made by a directory named logfile.log inside log/.
"""
import time

import harness

TEARDOWN = harness.split_lines(harness.INIT_FAILED + harness.SHUTDOWN_LINES)

INIT_BOX = "Failed to initialize program!"
LOG_BOX = ("Failed to initialize the logfile.  Please make sure that all files are in the "
           "correct directories.")
INIT_OK = b"MAIN - engine.Initialize() successful.\n"
SUCCESS = b"----- Program Successful -----\n"

# (file under data/textures, the log lines up to the failure)
IMAGES = [
    ("view the entry.bmp", [b"ENG - cloudbox loaded.\n", b"ENG - sprite not created.\n"]),
    ("escape.bmp", [b"ENG - sprite created.\n", b"ENG - sprite not created.\n"]),
    ("particle.bmp", [b"ENG - sprite created.\n", b"BILL - failed to load billboard texture.\n",
                      b"ENG - billboard not created.\n"]),
    ("flame.bmp", [b"ENG - billboard created.\n", b"BILL - failed to load billboard texture.\n",
                   b"ENG - billboard not created.\n"]),
]


def image_variants(original):
    return [
        ("missing", None),
        ("empty", b""),
        ("cut after its headers", original[:54]),
        ("cut in the middle of its pixels", original[:54 + (len(original) - 54) // 2]),
        ("not an image", b"\xff" * 64),
        ("a header claiming a huge image",
         original[:18] + (60000).to_bytes(4, "little") + (60000).to_bytes(4, "little") +
         original[26:64]),
    ]


def check_clean(h, q, label):
    findings = harness.sanitizer_findings(q.stderr())
    h.check(not findings, "%s: sanitizer findings in our code:\n%s"
            % (label, "\n\n".join(findings)))


def start_and_fail_initialisation(h, q, label):
    """Starts the program, expects the initialisation box, dismisses it; returns the log."""
    q.start(env=harness.SANITIZER_OPTIONS)
    box = q.wait_message_box("Error", timeout=60)
    h.check_equal(box.text, INIT_BOX, "%s: box text" % label)
    q.dismiss(box)
    h.check_equal(q.wait_exit(timeout=30), 0, "%s: exit code" % label)
    lines = q.log_lines()
    h.check_equal(lines[-3:], TEARDOWN, "%s: the log's last lines" % label)
    check_clean(h, q, label)
    return lines


def test_fixed_image_faults(h):
    for name, expected in IMAGES:
        with h.program() as probe:
            original = (probe.workdir / "data" / "textures" / name).read_bytes()
        for variant, contents in image_variants(original):
            label = "%s %s" % (name, variant)
            with h.program() as q:
                q.config(width=320, height=240, showfps=0)
                path = q.workdir / "data" / "textures" / name
                if contents is None:
                    path.unlink()
                else:
                    path.write_bytes(contents)
                lines = start_and_fail_initialisation(h, q, label)
                h.check(harness.consecutive(lines, expected + TEARDOWN),
                        "%s: the log lacks %r in a row" % (label, expected))


def test_log_cannot_be_opened(h):
    for case in ["no log directory", "logfile.log is a directory"]:
        with h.program() as q:
            q.remove_log_dir()
            if case != "no log directory":
                (q.workdir / "log" / "logfile.log").mkdir(parents=True)
            q.start(env=harness.SANITIZER_OPTIONS)
            box = q.wait_message_box("Error!", timeout=30)
            h.check_equal(box.text, LOG_BOX, "%s: box text" % case)
            q.dismiss(box)
            h.check_equal(q.wait_exit(timeout=30), 0, "%s: exit code" % case)
            if case == "no log directory":
                h.check(not (q.workdir / "log").exists(), "%s: a log directory appeared" % case)
            else:
                h.check((q.workdir / "log" / "logfile.log").is_dir(),
                        "%s: the directory was replaced" % case)
                h.check_equal(q.log(), None, "%s: a directory is no log" % case)
            h.check_equal([b.caption for b in q.message_boxes()], ["Error!"],
                          "%s: boxes shown" % case)
            check_clean(h, q, case)


def outcome_of(h, q, label, timeout=60):
    """Waits until the program runs, shows a box or ends; returns which, as a word."""
    state = {}

    def decided():
        log = q.log() or b""
        if INIT_OK in log:
            state["outcome"] = "runs"
        elif q.windows_named("Error"):
            state["outcome"] = "box"
        elif not q.running():
            state["outcome"] = "ended"
        return state.get("outcome")
    h.wait_until(decided, timeout, "%s: the program to run, fail or end" % label)
    return state["outcome"]


# (label, configuration, outcomes allowed, lines that must be in the log)
CONFIGURATIONS = [
    ("resolution 0x0", dict(width=0, height=0), {"runs", "box", "ended"},
     [b"ENG - Resolution set to 0x0\n"]),
    ("resolution -1x600", dict(width=-1, height=600), {"runs", "box", "ended"},
     [b"ENG - Resolution set to -1x600\n"]),
    ("resolution -800x-600", dict(width=-800, height=-600), {"runs", "box", "ended"},
     [b"ENG - Resolution set to -800x-600\n"]),
    ("resolution 100000x100000", dict(width=100000, height=100000), {"runs", "box", "ended"},
     [b"ENG - Resolution set to 100000x100000\n"]),
    ("resolution 2147483647x2147483647", dict(width=2147483647, height=2147483647),
     {"runs", "box", "ended"}, [b"ENG - Resolution set to 2147483647x2147483647\n"]),
    ("windowed colour depth 24", dict(colordepth=24), {"runs"},
     [b"ENG - Color depth read in as: 24\n", b"D3D - Windowed mode selected \n"]),
    ("full-screen colour depth 24", dict(windowed=0, colordepth=24), {"box"},
     [b"D3D - Fullscreen mode selected \n"]),
    ("multisample 3", dict(multisample=3), {"runs"}, [b"ENG - Multisample level read in as 3\n"]),
    ("multisample 8", dict(multisample=8), {"runs"}, [b"ENG - Multisample level read in as 8\n"]),
    ("windowed 2", dict(windowed=2), {"runs"},
     [b"ENG - Windowed mode read: 2\n", b"D3D - Fullscreen mode selected \n"]),
]


def check_exit(h, q, label):
    """A clean end; otherwise what the program said last, for whoever reads the failure."""
    code = q.wait_exit(timeout=30)
    h.check_equal(code, 0, "%s: exit code" % label)
    if code != 0:
        print("  standard error's end:\n" + q.stderr()[-3000:], flush=True)


def test_configuration_values(h):
    for label, config, allowed, required in CONFIGURATIONS:
        settings = dict(windowed=1, width=640, height=480, colordepth=32, multisample=0,
                        showfps=1)
        settings.update(config)
        with h.program() as q:
            q.config(**settings)
            q.start(env=harness.SANITIZER_OPTIONS)
            outcome = outcome_of(h, q, label)
            print("  %s: %s" % (label, outcome), flush=True)
            h.check(outcome in allowed, "%s: the program %s (allowed: %s)"
                    % (label, outcome, ", ".join(sorted(allowed))))
            if outcome == "runs":
                time.sleep(1.0)  # a few frames
                h.check(q.running(), "%s: the program ended while running" % label)
                if q.running():
                    q.close_window()
                check_exit(h, q, label)
                lines = q.log_lines()
                h.check_equal(lines[-1:], [SUCCESS], "%s: last log line" % label)
                h.check(not any(line.endswith(b" multisamples.\n") for line in lines),
                        "%s: a multisample type was taken" % label)
            elif outcome == "box":
                q.dismiss(q.wait_message_box("Error"))
                h.check_equal(q.wait_exit(timeout=30), 0, "%s: exit code" % label)
                lines = q.log_lines()
                h.check_equal([b.text for b in q.message_boxes()], [INIT_BOX],
                              "%s: boxes shown" % label)
                h.check(harness.consecutive(
                    lines, [b"ENG - d3d.D3DInitialize() failed.\n"] + TEARDOWN),
                        "%s: the device failure is not the last step" % label)
                failing = lines[lines.index(b"ENG - d3d.D3DInitialize() failed.\n") - 1] \
                    if b"ENG - d3d.D3DInitialize() failed.\n" in lines else b""
                h.check(failing.startswith(b"D3D - Failed") or
                        failing.startswith(b"D3D - Unable"),
                        "%s: no device failure line before the engine's (%r)" % (label, failing))
                if settings["windowed"] != 1:
                    h.check(failing.startswith(b"D3D - Failed to create a fullscreen "),
                            "%s: not the full-screen failure line (%r)" % (label, failing))
            else:
                check_exit(h, q, label)
                lines = q.log_lines()
                # The window could not be made: no box, no line of the entry point's own.
                h.check_equal(lines[-3:], [b"MAIN - engine.ReadConfigurationFile() successful.\n",
                                           b"D3D Shutdown called. \n",
                                           b"DI - ShutdownDirectInput() called.\n"],
                              "%s: the log's last lines" % label)
                h.check_equal(q.message_boxes(), [], "%s: boxes shown" % label)
            for line in required:
                h.check(line in lines, "%s: the log lacks %r" % (label, line))
            check_clean(h, q, label)


def test_no_display(h):
    with h.program() as q:
        q.start(display=False, env=harness.SANITIZER_OPTIONS)
        h.check_equal(q.wait_exit(timeout=30), 0, "exit code")
        check_clean(h, q, "no display")
        h.check("display" in q.stderr().lower(),
                "standard error does not say the display is missing:\n%s" % q.stderr())
        # No window, so no box and no line of the entry point's own after the configuration.
        h.check_equal(q.log_lines()[-3:], [b"MAIN - engine.ReadConfigurationFile() successful.\n",
                                           b"D3D Shutdown called. \n",
                                           b"DI - ShutdownDirectInput() called.\n"],
                      "the log's last lines")


def test_window_closed_while_box_open(h):
    for case in ["close the program's window", "close the box through the window manager"]:
        with h.program() as q:
            q.config(width=320, height=240, showfps=0)
            q.remove("data/objects/level/level.txt")
            q.start(env=harness.SANITIZER_OPTIONS)
            window = q.wait_window(timeout=60)
            box = q.wait_message_box("Error", timeout=60)
            if case == "close the program's window":
                q.close_window(window)
            else:
                q.close_window(box.window_id)
            # The box may go with the window or stay until it is answered.
            try:
                h.wait_until(lambda: not q.running(), 5, "the program to end")
            except harness.Failure:
                if q.windows_named("Error"):
                    q.dismiss(box)
            h.check_equal(q.wait_exit(timeout=30), 0, "%s: exit code" % case)
            lines = q.log_lines()
            h.check(harness.consecutive(lines, [b"ENG - level not loaded.\n"] + TEARDOWN),
                    "%s: the log lacks the failure and teardown lines" % case)
            check_clean(h, q, case)


TESTS = [test_fixed_image_faults, test_log_cannot_be_opened, test_configuration_values,
         test_no_display, test_window_closed_while_box_open]

if __name__ == "__main__":
    harness.main_parallel(*TESTS)
