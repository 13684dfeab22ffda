"""The program's log and message boxes as the tests read them: the log's fixed lines, the lines
a successful configuration read logs, and the boxes the Linux build echoes on stderr."""

import difflib
import re

LOG_CREATED = b"----- Logfile Created -----\n"
LOG_SUCCESSFUL = b"----- Program Successful -----\n"
INIT_DONE = b"MAIN - engine.Initialize() successful.\n"
INIT_FAILED = b"MAIN - engine.Initialize() failed.\n"
SHUTDOWN_LINES = b"D3D Shutdown called. \nDI - ShutdownDirectInput() called.\n"


def config_log(windowed=1, width=800, height=600, colordepth=32, multisample=0, showfps=1):
    """What a successful configuration read logs, from LOG_CREATED to "MAIN -
    engine.ReadConfigurationFile() successful.\\n" included (windowed as its low 8 bits)."""
    return (LOG_CREATED +
            b"ENG - Configuration file succesfully opened\n"
            b"ENG - Configuration file is of correct type\n" +
            b"ENG - Windowed mode read: %d\n" % (windowed & 0xFF) +
            b"ENG - Resolution set to %dx%d\n" % (width, height) +
            b"ENG - Color depth read in as: %d\n" % colordepth +
            b"ENG - Multisample level read in as %d\n" % multisample +
            b"ENG - ShowFPS set to %d\n" % showfps +
            b"ENG - Configuration file closed\n"
            b"MAIN - engine.ReadConfigurationFile() successful.\n")


def split_lines(log):
    """The log split after each b"\\n" (each line keeps its b"\\n"; a last unended line too)."""
    log = log or b""
    return [line + b"\n" for line in log.split(b"\n")[:-1]] + (
        [log.split(b"\n")[-1]] if log and not log.endswith(b"\n") else [])


def consecutive(lines, expected):
    """True when the lines hold `expected` as a run of consecutive lines."""
    for start in range(len(lines) - len(expected) + 1):
        if lines[start:start + len(expected)] == expected:
            return True
    return False


class MessageBox:
    def __init__(self, caption, text, window_id=None):
        self.caption = caption
        self.text = text
        self.window_id = window_id

    def __repr__(self):
        return "MessageBox(caption=%r, text=%r)" % (self.caption, self.text)


_BOX_LINE = re.compile(r'^MessageBoxA caption="((?:[^"\\]|\\.)*)" text="((?:[^"\\]|\\.)*)"$')


def _unescape(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "r": "\r"}.get(m.group(1), m.group(1)), text)


def boxes_on_stderr(stderr):
    """The MessageBox records the Linux build echoed on stderr, in order."""
    boxes = []
    for line in stderr.splitlines():
        match = _BOX_LINE.match(line)
        if match:
            boxes.append(MessageBox(_unescape(match.group(1)), _unescape(match.group(2))))
    return boxes


def bytes_diff(actual, expected):
    a = actual.decode("latin-1").splitlines(keepends=True)
    e = expected.decode("latin-1").splitlines(keepends=True)
    return "".join(difflib.unified_diff(e, a, "expected", "actual"))
