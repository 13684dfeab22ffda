"""End-to-end harness: drives the real `quorvane` program in an X server and reads what it left.

Python 3 standard library only. External programs used: Xvfb, openbox, xdotool, wmctrl,
xwininfo, xprop, xmessage (x11-utils) and import (imagemagick); tools/deps.sh installs them.

A test is a plain script tests/e2e/test_*.py that exits non-zero on failure; CTest registers
each one under the label "e2e" (`ctest -L e2e`). The usual shape:

    import harness

    def test_close_through_window_manager(h):
        with h.program() as q:                 # a fresh copy of the run directory
            q.config(width=640, height=480)    # rewrite system/config.cfg
            q.start()
            q.wait_window()                    # the window named "Quorvane"
            q.close_window()                   # wmctrl -c Quorvane
            h.check_equal(q.wait_exit(), 0, "exit code")
            h.check(q.log().endswith(b"----- Program Successful -----\\n"), "last log line")

    harness.main(test_close_through_window_manager)

API (kept stable; add to it, do not change what is here):

harness.main(*tests)
    Runs each test function with a Harness, prints PASS/FAIL lines, exits 1 when any failed.
    A failed check or a Failure raised in a test fails that test and the run goes on.
    Command line: test names to run only those.

Harness (`h`), one per test function:
    h.name                       the test's name
    h.display                    the X display the programs run on (":N")
    h.artifacts                  directory for this test's files ($QUORVANE_ARTIFACTS/<script>/<test>)
    h.program(run_dir=None)      a Program in a fresh temporary copy of the run directory
                                 ($QUORVANE_RUN_DIR, default build/run), its log/ empty; use
                                 it with `with`
    h.check(condition, message)  records a failure (the test goes on) when condition is false
    h.check_equal(actual, expected, message)   the same, showing both values (bytes as diffs)
    h.fail(message)              raises Failure: the test ends here
    h.screenshot(name, crop=None)   PNG of the whole screen (or of crop=(x, y, width, height))
                                 into h.artifacts; returns its path
    h.focus_other_window()       opens a small window of another program (xmessage) and gives
                                 it the keyboard focus; returns its X window id (it is closed
                                 when the test ends)
    h.active_window()            the X id of the window that has the focus, or None
    h.wait_until(predicate, timeout, what)   polls predicate() until true; Failure on time-out
    h.kill_x_server()            kills the private X server at once (SIGKILL), as when the
                                 display dies under the program; the next test gets a new one
    h.xdotool(*args)             runs xdotool on the test's display (to whatever window has
                                 the focus); returns its output; Failure when it fails
    h.pointer()                  (x, y) of the pointer on the screen

Program (`q`), the program in its temporary working directory:
    q.workdir                    pathlib.Path of the working directory (system/, log/, data/)
    q.config(windowed=1, width=800, height=600, colordepth=32, multisample=0, showfps=1)
                                 writes system/config.cfg in the layout of the default file
    q.write_config(text)         writes system/config.cfg with exactly this text (str or bytes)
    q.remove_config()            removes system/config.cfg
    q.remove_log_dir()           removes log/ (so OpenLog fails)
    q.remove(relative_path)      removes a file or directory under the working directory
    q.start(display=True, env=None, memory_limit=None, count_frames=False)   starts
                                 ./quorvane there, stdout and stderr to files; display=False
                                 runs it with no DISPLAY at all; memory_limit limits its data
                                 memory (bytes, RLIMIT_DATA); count_frames=True preloads the
                                 frame counter (tests/e2e/preload/frames.c, Linux build only)
    q.frames()                   (frames presented, waits) so far, from the frame counter: a
                                 present swaps, or, while the window is minimised or hidden,
                                 waits about a display frame instead (the waits count every
                                 SDL_Delay, those of the window's showing at start-up too)
    q.running()                  True while the process has not ended
    q.wait_window(timeout=20)    X id of the program's window titled "Quorvane" once mapped;
                                 Failure (with the program's stderr) on time-out
    q.window_id                  the id found by wait_window
    q.window_title()             the window's title (_NET_WM_NAME / WM_NAME)
    q.outer_geometry()           (x, y, width, height) of the window with its frame
    q.client_geometry()          (x, y, width, height) of the client area
    q.frame_extents()            (left, right, top, bottom) from _NET_FRAME_EXTENTS
    q.focus()                    activates the program's window (gives it the keyboard focus)
    q.has_focus()                True when the program's window has the keyboard focus
    q.key(*keys, delay_ms=None)  xdotool key: press and release each key ("Return", "Escape",
                                 "w", "Left" ...) with the window focused
    q.keydown(key) / q.keyup(key)   hold and release a key
    q.hold(key, seconds)         keydown, wait, keyup
    q.tap(key, seconds=0.01)     keydown and keyup in one xdotool run: a tap shorter than a tick
    q.mouse_move_relative(dx, dy)   relative pointer motion (xdotool mousemove_relative)
    q.close_window()             asks the window manager to close the window (wmctrl -c)
    q.wait_message_box(caption, timeout=20)   waits for a message box window whose title is
                                 the caption; returns a MessageBox
    q.message_boxes()            every box the program reported on stderr so far, as
                                 MessageBox records (caption, text), in order
    q.dismiss(box)               presses Return in the box and waits until it is gone
    q.wait_exit(timeout=20)      the exit code; Failure on time-out (the process is killed)
    q.stop()                     ends the process (SIGTERM, then SIGKILL) if it still runs
    q.stdout() / q.stderr()      what the program wrote so far (str)
    q.log()                      bytes of log/logfile.log, or None when there is no file
                                 (or when log/logfile.log is not a file, e.g. a directory)
    q.log_lines()                the log split after each b"\\n" (each line keeps its b"\\n")
    q.screenshot(name)           PNG of the program's client area, as the screen shows it, into
                                 the artifacts; returns its path
    q.pixels(name)               the same screenshot, read back as harness.Pixels
    q.grab(geometry=None)        Pixels of the client area as the screen shows it now, read
                                 straight from the X server in a few milliseconds (no file);
                                 geometry: the client_geometry() to read, saving the look-up
    q.start_on_title(width=640, height=480, showfps=0)   config, start, wait_window,
                                 wait_engine and focus: the title screen, ready for keys
    q.wait_engine(timeout=30)    waits for harness.INIT_DONE in the log, the end of the start-up;
                                 Failure (with stderr) when the program ends first
    q.wait_frame(since=None, timeout=30)   the client area (Pixels) once it differs from
                                 `since` (default: what it shows at the call): a frame presented
                                 after the call. None when the program ends first. Both scenes
                                 change from frame to frame (the title model and the clouds
                                 turn), so this is how a test waits for the program to have
                                 drawn what follows an input instead of sleeping
    q.press_until(key, seconds, shows, what, tries=20)   taps the key for `seconds` (as tap)
                                 until shows(frame) holds for the first frame after the press
                                 (frame is None once the program has ended: a quit). Input is
                                 sampled on a 30 Hz tick and at most once a frame, so a press
                                 no tick saw leaves the picture as it was: it is pressed again,
                                 and never after one that acted. Returns (presses, frame);
                                 Failure after `tries` presses, or when the program ends
                                 without shows(None)

MessageBox: caption, text (from the program's stderr echo; None if not echoed), window_id.

Pixels (harness_pixels.py, also as harness.Pixels and harness.read_rgb): width, height and
data (RGB bytes, rows top first); at(x, y), crop(x, y, width, height), black_share(),
lit_share(level=8), changed_share(other, tolerance=8). PixelError when pixels cannot be read.
harness.screen_shown(frame)      "title", "scene" or "unclear (...)": which screen of the program
                                 a frame of its client area shows (its bottom right quarter is
                                 black on the title screen, sky and level in the main scene)

The log's fixed lines, as bytes, for building expected logs:
    harness.LOG_CREATED          b"----- Logfile Created -----\n"
    harness.LOG_SUCCESSFUL       b"----- Program Successful -----\n"
    harness.INIT_DONE            b"MAIN - engine.Initialize() successful.\n"
    harness.SHUTDOWN_LINES       the device manager's and the input devices' shutdown lines
    harness.config_log(windowed=1, width=800, height=600, colordepth=32, multisample=0,
                       showfps=1)
                                 what a successful configuration read logs, from
                                 LOG_CREATED to "MAIN - engine.ReadConfigurationFile()
                                 successful.\n" included (windowed is logged as its low 8 bits)

The Windows build: a run directory that holds quorvane.exe (and no quorvane) is the program
cross-built for Windows (tools/build-windows.sh), and Program starts it under Wine instead:
`wine quorvane.exe` in the Wine prefix $WINEPREFIX (default: the one tools/wine-prefix.sh
makes), with Wine's own messages silenced. Everything above works the same on it, except that
a box's text comes from the box itself, read by the helper read_box.exe in
$QUORVANE_WINDOWS_TOOLS (the real MessageBoxA writes nothing to stderr), and that
message_boxes() lists the boxes wait_message_box found. Extra names for it:
    harness.windows_run_dir()    $QUORVANE_WINDOWS_RUN_DIR (default build-windows/run), or
                                 None when it holds no quorvane.exe
    harness.wine_env()           the environment additions Wine runs with
    q.windows                    True for the Windows build

X server: by default every test script gets a private Xvfb (the server picks a free display
number, -displayfd) with openbox, so tests running in parallel never share the keyboard focus;
both are stopped at exit. Set QUORVANE_E2E_USE_DISPLAY=1 to use $DISPLAY instead (to watch a
test on a desktop; then run the tests one at a time).

Every wait has a time-out, and every process the harness starts is ended by its id.
"""

import atexit
import ctypes
import difflib
import os
import pathlib
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback

import harness_pixels
from harness_pixels import Pixels, PixelError, read_rgb  # noqa: F401 (for the tests)

TITLE = "Quorvane"

LOG_CREATED = b"----- Logfile Created -----\n"
LOG_SUCCESSFUL = b"----- Program Successful -----\n"
INIT_DONE = b"MAIN - engine.Initialize() successful.\n"
SHUTDOWN_LINES = b"D3D Shutdown called. \nDI - ShutdownDirectInput() called.\n"


def config_log(windowed=1, width=800, height=600, colordepth=32, multisample=0, showfps=1):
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
SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]


class Failure(Exception):
    """A test failure; raised by fail() and by time-outs."""


# ---------------------------------------------------------------------------------------------
# Processes


def _die_with_parent():
    """In the child before exec: ask the kernel to end it when the harness dies, so that not
    even a harness killed by a time-out leaves an X server or the program behind."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def _start_process(args, memory_limit=None, **options):
    def before_exec():
        _die_with_parent()
        if memory_limit:
            # The data limit rather than the address space: it bounds what the process takes
            # without counting the address space a sanitizer reserves and never touches.
            import resource
            resource.setrlimit(resource.RLIMIT_DATA, (memory_limit, memory_limit))
    return subprocess.Popen(args, preexec_fn=before_exec, **options)


def _end_process(process, grace=3.0):
    """Ends one process we started, by its id: SIGTERM, then SIGKILL after `grace` seconds."""
    if process is None or process.poll() is not None:
        return
    try:
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass
    except ProcessLookupError:
        pass


def _run(args, env, timeout=10.0, check=False):
    """Runs a short helper (xdotool, wmctrl ...) and returns (code, stdout text)."""
    try:
        done = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout, text=True)
    except subprocess.TimeoutExpired:
        raise Failure("%s took longer than %.0f s" % (" ".join(args), timeout))
    if check and done.returncode != 0:
        raise Failure("%s failed (%d): %s" % (" ".join(args), done.returncode, done.stderr.strip()))
    return done.returncode, done.stdout


_C_LIBRARY_INTERNALS = ("__futex", "__GI_", "___pthread", "__pthread", "_int_", "__libc", "__lll",
                        "lll_", "futex_")


def _frame_function(line):
    """The function a gdb backtrace line names ("#3  0x... in f (args) at file" or "#0  f (args)
    at file"), with the library for a frame without symbols."""
    text = line.split(None, 1)[1] if " " in line else line
    if re.match(r"0x[0-9a-f]+ in ", text):
        text = text.split(" in ", 1)[1]
    name = text.replace("(anonymous namespace)", "{anonymous}")
    while True:  # without template arguments, which say little and take a line
        shorter = re.sub(r"<[^<>]*>", "", name)
        if shorter == name:
            break
        name = shorter
    # Up to the first parenthesis: the arguments with debugging information, the parameter
    # types without.
    name = name.split("(", 1)[0].strip().replace("{anonymous}", "(anonymous namespace)")
    if name == "??":
        library = re.search(r" from (\S+)", text)
        name = "?? in " + os.path.basename(library.group(1)) if library else name
    return name


def _thread_stacks(pid, save_to):
    """What every thread of process `pid` and of its children is doing, for a failure that
    waited on a program that stopped moving: gdb's backtraces in full into `save_to`, and as
    the answer one line per distinct stack, innermost frame first, with how many threads share
    it. Empty where gdb is missing or may not attach."""
    if not shutil.which("gdb"):
        return ""
    pids = [pid]
    for one in pids:  # and their children in turn (a box's is its thread's, not the process's)
        for children in pathlib.Path("/proc/%d/task" % one).glob("*/children"):
            try:
                pids += [int(c) for c in children.read_text().split()]
            except (OSError, ValueError):
                pass
    summary = []
    for one in pids:
        try:
            done = subprocess.run(["gdb", "-nx", "-batch", "-p", str(one), "-ex",
                                   "thread apply all bt 12"], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, timeout=60, text=True)
        except (OSError, subprocess.TimeoutExpired):
            continue
        with open(save_to, "a") as out:
            out.write("=== process %d\n%s\n" % (one, done.stdout))
        stacks = []
        for line in done.stdout.splitlines():
            if line.startswith("Thread "):
                stacks.append([])
            elif line.startswith("#") and stacks:
                stacks[-1].append(_frame_function(line))
        counts = {}
        for frames in stacks:
            # The C library's own frames (__futex_..., _int_malloc) say less than their callers.
            named = [f for f in frames if not f.startswith(_C_LIBRARY_INTERNALS)] or frames
            key = " < ".join(named[:8])
            counts[key] = counts.get(key, 0) + 1
        for key, count in counts.items():
            summary.append("  process %d, %d thread%s: %s" % (one, count, "s" * (count > 1),
                                                              key))
    return ("\nthreads:\n" + "\n".join(summary)) if summary else ""


def _wait_until(predicate, timeout, what, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def _managed_windows(env):
    """(X id, pid or 0, title) of every window the window manager manages (wmctrl -lp reads
    _NET_WM_NAME, which also holds titles xdotool cannot decode outside a UTF-8 locale)."""
    code, out = _run(["wmctrl", "-lp"], env)
    windows = []
    for line in out.splitlines() if code == 0 else []:
        parts = line.split(None, 4)
        if len(parts) >= 4:
            title = parts[4] if len(parts) == 5 else ""
            windows.append((int(parts[0], 16), int(parts[2]), title))
    return windows


# ---------------------------------------------------------------------------------------------
# X server


class _XServer:
    """A private Xvfb with openbox, or the display of the environment."""

    def __init__(self):
        self.processes = []
        self.display = None
        self._grabber = None
        if os.environ.get("QUORVANE_E2E_USE_DISPLAY") == "1" and os.environ.get("DISPLAY"):
            self.display = os.environ["DISPLAY"]
            return
        try:
            self._start()
        except BaseException:
            self.stop()
            raise

    def env(self, extra=None):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        if self.processes:  # Our own Xvfb runs without access control.
            env.pop("XAUTHORITY", None)
        if extra:
            env.update(extra)
        return env

    def _start(self):
        read_end, write_end = os.pipe()
        xvfb = _start_process(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(xvfb)
        number = b""
        deadline = time.monotonic() + 15
        os.set_blocking(read_end, False)
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or xvfb.poll() is not None:
                os.close(read_end)
                self.stop()
                raise Failure("Xvfb did not start")
            try:
                chunk = os.read(read_end, 16)
            except BlockingIOError:
                time.sleep(0.02)
                continue
            if not chunk:
                time.sleep(0.02)
                continue
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        env = self.env()
        openbox = _start_process(["openbox", "--sm-disable"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(openbox)
        _wait_until(lambda: _run(["wmctrl", "-m"], env, timeout=5)[0] == 0, 15,
                    "openbox to claim the display")
        # openbox names itself before it manages windows, and now and then misses a window
        # mapped in that moment. A probe window that gets managed shows that openbox is ready.
        for attempt in range(5):
            probe = _start_process(["xmessage", "-title", "QuorvaneProbe", "probe"], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                _wait_until(lambda: any(name == "QuorvaneProbe"
                                        for _, _, name in _managed_windows(env)), 3,
                            "openbox to manage windows")
                return
            except Failure:
                continue
            finally:
                _end_process(probe)
        raise Failure("openbox does not manage windows")

    def grabber(self):
        if self._grabber is None:
            try:
                self._grabber = harness_pixels.Grabber(self.display)
            except PixelError as error:
                raise Failure(str(error))
        return self._grabber

    def stop(self):
        if self._grabber is not None:
            self._grabber.close()
            self._grabber = None
        for process in reversed(self.processes):
            _end_process(process)
        self.processes = []

    def kill(self):
        if not self.processes:
            raise Failure("the display is not the harness's own: it cannot be killed")
        if self._grabber is not None:
            self._grabber.close()
            self._grabber = None
        xvfb = self.processes[0]
        xvfb.kill()
        xvfb.wait(timeout=10)
        self.stop()


_server = None


def _x_server():
    global _server
    if _server is None:
        _server = _XServer()
        atexit.register(_server.stop)
    return _server


# ---------------------------------------------------------------------------------------------
# Records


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


def _format_bytes_diff(actual, expected):
    a = actual.decode("latin-1").splitlines(keepends=True)
    e = expected.decode("latin-1").splitlines(keepends=True)
    return "".join(difflib.unified_diff(e, a, "expected", "actual"))


# ---------------------------------------------------------------------------------------------
# The program


def screen_shown(frame):
    """Which of the program's screens a frame of its client area shows, from its bottom right
    quarter: the title screen's black background, or the main scene's sky and level."""
    quarter = frame.crop(frame.width // 2, frame.height // 2, frame.width - frame.width // 2,
                         frame.height - frame.height // 2)
    fraction = quarter.black_share()
    if fraction >= 0.5:
        return "title"
    if fraction <= 0.1:
        return "scene"
    return "unclear (%.2f black)" % fraction


def _default_run_dir():
    return pathlib.Path(os.environ.get("QUORVANE_RUN_DIR", str(SOURCE_DIR / "build" / "run")))


def windows_run_dir():
    path = pathlib.Path(os.environ.get("QUORVANE_WINDOWS_RUN_DIR",
                                       str(SOURCE_DIR / "build-windows" / "run")))
    return path if (path / "quorvane.exe").exists() else None


_wine_prefix = None


def wine_env():
    """WINEPREFIX (made once by tools/wine-prefix.sh unless set), no Wine chatter, no desktop
    integration."""
    global _wine_prefix
    if _wine_prefix is None:
        _wine_prefix = os.environ.get("WINEPREFIX")
        if not _wine_prefix:
            done = subprocess.run([str(SOURCE_DIR / "tools" / "wine-prefix.sh")],
                                  stdout=subprocess.PIPE, text=True, timeout=300)
            if done.returncode != 0:
                raise Failure("tools/wine-prefix.sh failed")
            _wine_prefix = done.stdout.strip()
    return {"WINEPREFIX": _wine_prefix, "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "winemenubuilder.exe=d;mscoree,mshtml="}


class Program:
    def __init__(self, harness, run_dir=None):
        self._harness = harness
        self._server = harness._server
        run_dir = pathlib.Path(run_dir) if run_dir else _default_run_dir()
        self.windows = (run_dir / "quorvane.exe").exists() and not (run_dir / "quorvane").exists()
        if not self.windows and not (run_dir / "quorvane").exists():
            raise Failure("no program at %s (build first, or set QUORVANE_RUN_DIR)" % run_dir)
        self._found_boxes = []
        self._counter_path = None
        self._temp = tempfile.mkdtemp(prefix="quorvane-e2e-")
        self.workdir = pathlib.Path(self._temp) / "run"
        # log/ stays out: it starts empty, as the build stages it, whatever an earlier run of
        # the demo left there.
        shutil.copytree(run_dir, self.workdir, symlinks=True,
                        ignore=lambda directory, names: names
                        if pathlib.Path(directory) == run_dir / "log" else [])
        self._process = None
        self._out_path = pathlib.Path(self._temp) / "stdout.txt"
        self._err_path = pathlib.Path(self._temp) / "stderr.txt"
        self.window_id = None

    # -- context -----------------------------------------------------------------------------
    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        self.close()
        return False

    def close(self):
        """Stops the program, keeps its output among the artifacts, removes the directory."""
        self.stop()
        try:
            self._harness._keep("stdout.txt", self.stdout())
            self._harness._keep("stderr.txt", self.stderr())
            log = self.log()
            if log is not None:
                self._harness._keep("logfile.log", log)
        finally:
            shutil.rmtree(self._temp, ignore_errors=True)

    # -- the working directory ---------------------------------------------------------------
    def config(self, windowed=1, width=800, height=600, colordepth=32, multisample=0, showfps=1):
        self.write_config("//Configuration file\nwindowed %d\nresolution %d %d\ncolordepth %d\n"
                          "multisample %d\nshowfps %d\n"
                          % (windowed, width, height, colordepth, multisample, showfps))

    def write_config(self, text):
        data = text.encode() if isinstance(text, str) else text
        (self.workdir / "system").mkdir(exist_ok=True)
        (self.workdir / "system" / "config.cfg").write_bytes(data)

    def remove_config(self):
        self.remove("system/config.cfg")

    def remove_log_dir(self):
        self.remove("log")

    def remove(self, relative_path):
        path = self.workdir / relative_path
        if path.is_dir() and not path.is_symlink():
            shutil.rmtree(path)
        elif path.exists() or path.is_symlink():
            path.unlink()

    # -- the process -------------------------------------------------------------------------
    def start(self, display=True, env=None, memory_limit=None, count_frames=False):
        if self._process is not None:
            raise Failure("the program was already started")
        process_env = self._server.env(env) if display else dict(os.environ, **(env or {}))
        if not display:
            process_env.pop("DISPLAY", None)
            process_env.pop("WAYLAND_DISPLAY", None)
        if count_frames and not self.windows:
            self._add_frame_counter(process_env)
        command = ["./quorvane"]
        if self.windows:
            command = ["wine", "quorvane.exe"]
            process_env.update(wine_env())
        with open(self._out_path, "wb") as out, open(self._err_path, "wb") as err:
            self._process = _start_process(command, cwd=str(self.workdir),
                                             env=process_env, stdout=out, stderr=err,
                                             stdin=subprocess.DEVNULL,
                                             memory_limit=memory_limit)
        return self

    def running(self):
        return self._process is not None and self._process.poll() is None

    def _add_frame_counter(self, process_env):
        preload = pathlib.Path(os.environ.get("QUORVANE_FRAMES_PRELOAD", str(
            SOURCE_DIR / "build" / "tests" / "libqv_frames_preload.so")))
        if not preload.exists():
            raise Failure("the frame counter %s is not built (cmake --build build)" % preload)
        self._counter_path = pathlib.Path(self._temp) / "frames"
        self._counter_path.write_bytes(bytes(16))
        process_env["QUORVANE_FRAME_COUNTER"] = str(self._counter_path)
        process_env["LD_PRELOAD"] = ":".join(
            filter(None, [str(preload), process_env.get("LD_PRELOAD", "")]))
        # A sanitizer runtime wants to be first among the libraries; the preload comes first.
        process_env["ASAN_OPTIONS"] = ":".join(
            filter(None, [process_env.get("ASAN_OPTIONS", ""), "verify_asan_link_order=0"]))

    def frames(self):
        if self._counter_path is None:
            raise Failure("the program was not started with count_frames=True")
        presented, unseen = struct.unpack("<QQ", self._counter_path.read_bytes()[:16])
        return presented, unseen

    def wait_exit(self, timeout=20):
        if self._process is None:
            raise Failure("the program was not started")
        try:
            return self._process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self._harness.screenshot("at-exit-timeout")
            stacks = self._stacks("at-exit-timeout")
            self.stop()
            raise Failure("the program did not end within %.0f s; stderr:\n%s%s"
                          % (timeout, self.stderr(), stacks))

    def stop(self):
        _end_process(self._process)

    def _stacks(self, name):
        """The threads of a program that still runs, summed up (see _thread_stacks); in full in
        the artifacts as NAME-threads.txt."""
        if self._process is None or self._process.poll() is not None:
            return ""
        return _thread_stacks(self._process.pid, self._harness.artifacts / (name + "-threads.txt"))

    def stdout(self):
        return self._out_path.read_text(errors="replace") if self._out_path.exists() else ""

    def stderr(self):
        return self._err_path.read_text(errors="replace") if self._err_path.exists() else ""

    def log(self):
        # Anything that is not a readable file (missing, or a directory a fault test put there)
        # is no log at all.
        path = self.workdir / "log" / "logfile.log"
        if not path.is_file():
            return None
        try:
            return path.read_bytes()
        except (FileNotFoundError, IsADirectoryError):
            return None

    def log_lines(self):
        log = self.log() or b""
        return [line + b"\n" for line in log.split(b"\n")[:-1]] + (
            [log.split(b"\n")[-1]] if log and not log.endswith(b"\n") else [])

    # -- X windows ---------------------------------------------------------------------------
    def _env(self):
        return self._server.env()

    def _search(self, title):
        return [window for window, _, name in _managed_windows(self._env()) if name == title]

    def wait_window(self, timeout=20):
        def found():
            if not self.running():
                raise Failure("the program ended (exit code %s) before its window appeared; "
                              "stderr:\n%s" % (self._process.returncode, self.stderr()))
            windows = [w for w, pid, name in _managed_windows(self._env())
                       if name == TITLE and pid in (0, self._process.pid)]
            return windows[0] if windows else None
        try:
            self.window_id = _wait_until(found, timeout, 'a window named "%s"' % TITLE)
        except Failure as failure:
            self._harness.screenshot("no-window")
            raise Failure("%s; stderr:\n%s%s" % (failure, self.stderr(),
                                                 self._stacks("no-window")))
        return self.window_id

    def _require_window(self):
        if self.window_id is None:
            self.wait_window()
        return self.window_id

    def window_title(self):
        code, out = _run(["xdotool", "getwindowname", str(self._require_window())], self._env())
        return out.rstrip("\n") if code == 0 else None

    def frame_extents(self):
        code, out = _run(["xprop", "-id", str(self._require_window()), "_NET_FRAME_EXTENTS"],
                         self._env())
        numbers = [int(n) for n in re.findall(r"\d+", out.split("=", 1)[-1])] if code == 0 else []
        return tuple(numbers) if len(numbers) == 4 else (0, 0, 0, 0)

    def client_geometry(self):
        code, out = _run(["xwininfo", "-id", str(self._require_window())], self._env(),
                         check=True)

        def field(name):
            match = re.search(r"%s:\s+(-?\d+)" % re.escape(name), out)
            if not match:
                raise Failure("xwininfo gave no %s:\n%s" % (name, out))
            return int(match.group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                field("Height"))

    def outer_geometry(self):
        x, y, width, height = self.client_geometry()
        left, right, top, bottom = self.frame_extents()
        return (x - left, y - top, width + left + right, height + top + bottom)

    def focus(self):
        window = self._require_window()
        _run(["xdotool", "windowactivate", "--sync", str(window)], self._env(), timeout=10)
        _wait_until(self.has_focus, 5, "the program's window to take the focus")

    def has_focus(self):
        return self._harness.active_window() == self.window_id

    def _focused(self):
        if not self.has_focus():
            self.focus()

    def key(self, *keys, delay_ms=None):
        self._focused()
        args = ["xdotool", "key", "--clearmodifiers"]
        if delay_ms is not None:
            args += ["--delay", str(delay_ms)]
        _run(args + list(keys), self._env(), check=True)

    def keydown(self, key):
        self._focused()
        _run(["xdotool", "keydown", key], self._env(), check=True)

    def keyup(self, key):
        _run(["xdotool", "keyup", key], self._env(), check=True)

    def hold(self, key, seconds):
        self.keydown(key)
        try:
            time.sleep(seconds)
        finally:
            self.keyup(key)

    def tap(self, key, seconds=0.01):
        """Press and release in one xdotool run, so the hold is `seconds` however loaded the
        machine is: shorter than a 30 Hz tick, it is seen by at most one tick."""
        self._focused()
        _run(["xdotool", "keydown", key, "sleep", "%.3f" % seconds, "keyup", key], self._env(),
             check=True)

    def mouse_move_relative(self, dx, dy):
        self._focused()
        _run(["xdotool", "mousemove_relative", "--", str(dx), str(dy)], self._env(), check=True)

    def close_window(self):
        self._require_window()
        _run(["wmctrl", "-c", TITLE], self._env(), check=True)

    # -- message boxes -----------------------------------------------------------------------
    def message_boxes(self):
        if self.windows:
            return list(self._found_boxes)
        boxes = []
        for line in self.stderr().splitlines():
            match = _BOX_LINE.match(line)
            if match:
                boxes.append(MessageBox(_unescape(match.group(1)), _unescape(match.group(2))))
        return boxes

    def wait_message_box(self, caption, timeout=20):
        def found():
            windows = self._search(caption)
            if windows:
                return windows[0]
            if not self.running():
                raise Failure('the program ended (exit code %s) without a box "%s"; stderr:\n%s'
                              % (self._process.returncode, caption, self.stderr()))
            return None
        try:
            window = _wait_until(found, timeout, 'a message box "%s"' % caption)
        except Failure as failure:
            self._harness.screenshot("no-box")
            raise Failure("%s; stderr:\n%s%s" % (failure, self.stderr(),
                                                 self._stacks("no-box")))
        if self.windows:
            box = MessageBox(caption, self._read_wine_box(caption), window)
            self._found_boxes.append(box)
            return box
        texts = [b.text for b in self.message_boxes() if b.caption == caption]
        return MessageBox(caption, texts[-1] if texts else None, window)

    def _read_wine_box(self, caption):
        """The box's text as its static controls hold it, read inside Wine; None when the
        helper is missing or finds no box."""
        tools = os.environ.get("QUORVANE_WINDOWS_TOOLS")
        helper = pathlib.Path(tools) / "read_box.exe" if tools else None
        if helper is None or not helper.exists():
            return None
        for _ in range(20):  # the box's window can be mapped before its text is set
            code, out = _run(["wine", str(helper), caption], self._server.env(wine_env()),
                             timeout=30)
            if code == 0 and out:
                return out.replace("\r\n", "\n").rstrip("\n")
            time.sleep(0.1)
        return None

    def dismiss(self, box):
        env = self._env()
        window = str(box.window_id)

        def gone():
            return not self._search(box.caption) or not self.running()
        for _ in range(5):
            _run(["xdotool", "windowactivate", "--sync", window], env, timeout=5)
            _run(["xdotool", "key", "--clearmodifiers", "Return"], env)
            try:
                _wait_until(gone, 2, 'the box "%s" to close' % box.caption)
                return
            except Failure:
                continue
        self._harness.screenshot("box-stays")
        raise Failure('the box "%s" did not close on Return' % box.caption)

    def screenshot(self, name):
        # What the screen shows in the client area: a grab of the root window, cropped. A grab
        # of the window itself (import -window ID) hangs when the window is gone meanwhile.
        x, y, width, height = self.client_geometry()
        return self._harness.screenshot(name, crop=(x, y, width, height))

    # -- the picture and the program's frames ------------------------------------------------
    def pixels(self, name):
        try:
            return read_rgb(self.screenshot(name))
        except PixelError as error:
            raise Failure(str(error))

    def grab(self, geometry=None):
        try:
            return self._server.grabber().grab(*(geometry or self.client_geometry()))
        except PixelError as error:
            raise Failure(str(error))

    def start_on_title(self, width=640, height=480, showfps=0):
        self.config(width=width, height=height, showfps=showfps)
        self.start()
        self.wait_window()
        self.wait_engine()
        self.focus()
        return self

    def wait_engine(self, timeout=30):
        def done():
            if INIT_DONE in (self.log() or b""):
                return True
            if not self.running():
                raise Failure("the program ended (exit code %s) during its start-up; stderr:\n%s"
                              % (self._process.returncode, self.stderr()))
            return False
        _wait_until(done, timeout, "the engine's start-up to end")

    def wait_frame(self, since=None, timeout=30):
        if not self.running():
            return None
        try:
            geometry = self.client_geometry()
        except Failure:
            # No window: the program is on its way out, or a frame will not come.
            try:
                self._process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                raise Failure("the program's window is gone, and the program still runs")
            return None
        grabber = self._server.grabber()
        try:
            before = since if since is not None else grabber.grab(*geometry)

            def fresh():
                if not self.running():
                    return "ended"
                now = grabber.grab(*geometry)
                return now if now != before else None
            frame = _wait_until(fresh, timeout, "the program's next frame", interval=0.005)
        except PixelError as error:
            raise Failure(str(error))
        return None if frame == "ended" else frame

    def press_until(self, key, seconds, shows, what, tries=20):
        for press in range(1, tries + 1):
            self.tap(key, seconds)
            frame = self.wait_frame()
            if shows(frame):
                return press, frame
            if frame is None:
                raise Failure("the program ended at press %d of %s, before %s"
                              % (press, key, what))
        self._harness.screenshot("not-" + re.sub(r"\W+", "-", what))
        raise Failure("%d presses of %s (%.3f s each) did not lead to %s"
                      % (tries, key, seconds, what))


# ---------------------------------------------------------------------------------------------
# The harness of one test


class Harness:
    def __init__(self, name, script):
        self.name = name
        self._server = _x_server()
        self.display = self._server.display
        base = pathlib.Path(os.environ.get("QUORVANE_ARTIFACTS",
                                           str(SOURCE_DIR / "build" / "e2e-artifacts")))
        self.artifacts = base / script / name
        shutil.rmtree(self.artifacts, ignore_errors=True)
        self.artifacts.mkdir(parents=True, exist_ok=True)
        self.failures = []
        self._helpers = []

    def program(self, run_dir=None):
        return Program(self, run_dir)

    def check(self, condition, message):
        if not condition:
            self.failures.append(message)
            print("  check failed: %s" % message, flush=True)
        return bool(condition)

    def check_equal(self, actual, expected, message):
        if actual == expected:
            return True
        if isinstance(actual, bytes) and isinstance(expected, bytes):
            detail = "\n" + _format_bytes_diff(actual, expected)
        else:
            detail = " (expected %r, got %r)" % (expected, actual)
        return self.check(False, "%s%s" % (message, detail))

    def fail(self, message):
        raise Failure(message)

    def wait_until(self, predicate, timeout, what):
        return _wait_until(predicate, timeout, what)

    def kill_x_server(self):
        global _server
        self._server.kill()
        if _server is self._server:
            _server = None

    def _keep(self, name, content):
        path = self.artifacts / name
        if isinstance(content, bytes):
            path.write_bytes(content)
        else:
            path.write_text(content)

    def screenshot(self, name, crop=None):
        path = self.artifacts / (name + ".png")
        args = ["import", "-silent", "-window", "root"]
        if crop is not None:
            args += ["-crop", "%dx%d+%d+%d" % (crop[2], crop[3], crop[0], crop[1]), "+repage"]
        _run(args + [str(path)], self._server.env(), timeout=20, check=True)
        return path

    def xdotool(self, *args):
        return _run(["xdotool"] + [str(a) for a in args], self._server.env(), check=True)[1]

    def pointer(self):
        fields = dict(line.split("=", 1) for line in self.xdotool("getmouselocation",
                                                                  "--shell").split())
        return int(fields["X"]), int(fields["Y"])

    def active_window(self):
        code, out = _run(["xdotool", "getactivewindow"], self._server.env())
        return int(out.split()[0]) if code == 0 and out.split() else None

    def focus_other_window(self):
        title = "QuorvaneOther%d" % len(self._helpers)
        env = self._server.env()
        process = _start_process(
            ["xmessage", "-title", title, "-geometry", "+900+700", "another window"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._helpers.append(process)

        def found():
            windows = [w for w, _, name in _managed_windows(env) if name == title]
            return windows[0] if windows else None
        window = _wait_until(found, 10, "the other window")
        _run(["xdotool", "windowactivate", "--sync", str(window)], env, timeout=10)
        _wait_until(lambda: self.active_window() == window, 5, "the other window's focus")
        return window

    def _finish(self):
        for process in self._helpers:
            _end_process(process)
        self._helpers = []


def main(*tests):
    """Runs the test functions given (or those named on the command line); exit 1 on failure."""
    script = pathlib.Path(sys.argv[0]).stem
    wanted = set(sys.argv[1:])
    failed = []
    for test in tests:
        if wanted and test.__name__ not in wanted:
            continue
        started = time.monotonic()
        print("RUN  %s" % test.__name__, flush=True)
        h = None
        try:
            h = Harness(test.__name__, script)
            test(h)
        except Failure as failure:
            if h is not None:
                h.failures.append(str(failure))
            else:
                failed.append(test.__name__)
            print("  failure: %s" % failure, flush=True)
        except Exception:  # A bug in the test itself: report it as a failure.
            trace = traceback.format_exc()
            if h is not None:
                h.failures.append(trace)
            else:
                failed.append(test.__name__)
            print(trace, flush=True)
        finally:
            if h is not None:
                h._finish()
        if h is not None and h.failures:
            failed.append(test.__name__)
            (h.artifacts / "failures.txt").write_text("\n\n".join(h.failures) + "\n")
        verdict = "FAIL" if test.__name__ in failed else "PASS"
        print("%s %s (%.1f s)" % (verdict, test.__name__, time.monotonic() - started), flush=True)
    if _wine_prefix is not None:
        # Wine's services outlive the programs for a moment; they must not outlive the X server
        # they drew on, or the next script's programs would meet them without it.
        try:
            _run(["wineserver", "-w"], dict(os.environ, **wine_env()), timeout=60)
        except Failure as failure:
            print("  %s" % failure, flush=True)
    if _server is not None:
        _server.stop()
    if failed:
        print("%d failed: %s" % (len(failed), ", ".join(failed)), flush=True)
        sys.exit(1)
    print("all passed", flush=True)
