#!/usr/bin/env python3
"""Start-up failures before the engine's initialisation: each shows its box (or, with no
display, says why on standard error), logs exactly what it should and ends with exit code 0."""
import harness

CONFIG_BOX = "Failed to read in configuration file."
CONFIG_FAILED = b"MAIN - engine.ReadConfigurationFile() failed.\n"


def files_under(root):
    return sorted(str(p.relative_to(root)) for p in root.rglob("*"))


def test_no_log_directory(h):
    with h.program() as q:
        q.remove_log_dir()
        before = files_under(q.workdir)
        q.start()
        box = q.wait_message_box("Error!")
        h.check_equal(box.text, "Failed to initialize the logfile.  Please make sure that all "
                      "files are in the correct directories.", "box text")
        h.check(not [w for w in h.windows() if w[2] == "Quorvane"],
                "no window is open while the box shows")
        q.dismiss(box)
        h.check_equal(q.wait_exit(), 0, "exit code")
        h.check_equal(files_under(q.workdir), before, "files in the working directory")
        h.check_equal(q.log(), None, "no log file")
        h.check_equal([b.caption for b in q.message_boxes()], ["Error!"], "boxes shown")


def test_no_configuration_file(h):
    with h.program() as q:
        q.remove_config()
        q.start()
        box = q.wait_message_box("Error")
        h.check_equal(box.text, CONFIG_BOX, "box text")
        q.dismiss(box)
        h.check_equal(q.wait_exit(), 0, "exit code")
        h.check_equal(q.log(), harness.LOG_CREATED + CONFIG_FAILED + harness.SHUTDOWN_LINES,
                      "log")


def bad_config(h, text, lines):
    """A configuration the reader refuses: the box, then the log byte for byte."""
    with h.program() as q:
        q.write_config(text)
        q.start()
        box = q.wait_message_box("Error")
        h.check_equal(box.text, CONFIG_BOX, "box text")
        q.dismiss(box)
        h.check_equal(q.wait_exit(), 0, "exit code")
        h.check_equal(q.log(), harness.LOG_CREATED + lines + CONFIG_FAILED +
                      harness.SHUTDOWN_LINES, "log")


OPENED = b"ENG - Configuration file succesfully opened\n"
TYPE_OK = b"ENG - Configuration file is of correct type\n"


def test_header_missing(h):
    bad_config(h, "windowed 1\nresolution 800 600\ncolordepth 32\nmultisample 0\nshowfps 1\n",
               OPENED + b"ENG - Failed to verify startup file type\n")


def test_capitalised_key(h):
    bad_config(h, "//Configuration file\nwindowed 1\nResolution 800 600\ncolordepth 32\n"
               "multisample 0\nshowfps 1\n",
               OPENED + TYPE_OK + b"ENG - Windowed mode read: 1\n"
               b"ENG - Failed to load screen width from file\n")


def test_single_number_resolution(h):
    bad_config(h, "//Configuration file\nwindowed 1\nresolution 800\ncolordepth 32\n"
               "multisample 0\nshowfps 1\n",
               OPENED + TYPE_OK + b"ENG - Windowed mode read: 1\n"
               b"ENG - Failed to load screen width from file\n")


def test_empty_file(h):
    bad_config(h, "", OPENED + b"ENG - Failed to verify startup file type\n")


def test_no_display(h):
    # No X display at all: the window cannot be created; the program says why on standard
    # error, shows no box, and ends with exit code 0 after the engine's teardown.
    with h.program() as q:
        q.start(display=False)
        h.check_equal(q.wait_exit(), 0, "exit code")
        h.check("no display" in q.stderr(), "standard error says why:\n%s" % q.stderr())
        h.check_equal(q.message_boxes(), [], "no box")
        h.check_equal(q.log(), harness.config_log() + harness.SHUTDOWN_LINES, "log")


if __name__ == "__main__":
    harness.main(test_no_log_directory, test_no_configuration_file, test_header_missing,
                 test_capitalised_key, test_single_number_resolution, test_empty_file,
                 test_no_display)
