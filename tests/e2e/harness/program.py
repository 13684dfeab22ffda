"""Program: one run of the program in a fresh copy of the run directory, on its host: its
working directory, its process, its window, keys and pointer sent to it, its pictures, its log
and its boxes. What differs between hosts is asked of the host (hosts.py) and of its screen."""

import os
import pathlib
import re
import shutil
import struct
import subprocess
import tempfile
import time

from . import processes
from .core import SOURCE_DIR, Failure, wait_until
from .logs import INIT_DONE, MessageBox, boxes_on_stderr, split_lines
from .pixels import PixelError, read_pixels

TITLE = "Quorvane"


class Instance:
    """A further copy of the program started in a Program's working directory."""

    def __init__(self, process):
        self.pid = process.pid
        self._process = process

    def wait_exit(self, timeout=20):
        try:
            return self._process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.stop()
            raise Failure("a further copy of the program did not end within %.0f s" % timeout)

    def stop(self):
        processes.end_process(self._process)


class Program:
    def __init__(self, harness, host):
        self._harness = harness
        self.host = host
        self._screen = host.screen()
        self.windows = host.name == "windows"
        run_dir = host.run_dir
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
            self._harness.keep("stdout.txt", self.stdout())
            self._harness.keep("stderr.txt", self.stderr())
            log = self.log()
            if log is not None:
                self._harness.keep("logfile.log", log)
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
        process_env = self.host.environment(self._screen, env, display)
        if count_frames and self.host.counts_frames:
            self._add_frame_counter(process_env)
        with open(self._out_path, "wb") as out, open(self._err_path, "wb") as err:
            self._process = processes.start_process(
                self.host.command(), cwd=str(self.workdir), env=process_env, stdout=out,
                stderr=err, stdin=subprocess.DEVNULL, memory_limit=memory_limit)
        return self

    def start_another(self, stderr_path, env=None):
        """One more copy of the program in the same working directory, on the same display,
        its stderr into stderr_path; returns an Instance (ended with the test at the latest)."""
        with open(stderr_path, "wb") as err:
            process = processes.start_process(
                self.host.command(), cwd=str(self.workdir),
                env=self.host.environment(self._screen, env, True), stdout=subprocess.DEVNULL,
                stderr=err, stdin=subprocess.DEVNULL)
        instance = Instance(process)
        self._harness.end_with_test(instance)
        return instance

    @property
    def pid(self):
        if self._process is None:
            raise Failure("the program was not started")
        return self._process.pid

    def send_signal(self, number):
        os.kill(self.pid, number)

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
        processes.end_process(self._process)

    def _stacks(self, name):
        """The threads of a program that still runs, summed up (see thread_stacks); in full in
        the artifacts as NAME-threads.txt."""
        if self._process is None or self._process.poll() is not None:
            return ""
        return processes.thread_stacks(self._process.pid,
                                       self._harness.artifacts / (name + "-threads.txt"))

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
        return split_lines(self.log())

    # -- windows -----------------------------------------------------------------------------
    def windows_named(self, title):
        """The ids of the windows on the program's screen with exactly this title."""
        return self._screen.windows_named(title)

    def wait_window(self, timeout=20):
        def found():
            if not self.running():
                raise Failure("the program ended (exit code %s) before its window appeared; "
                              "stderr:\n%s" % (self._process.returncode, self.stderr()))
            windows = [w for w, pid, name in self._screen.windows()
                       if name == TITLE and pid in (0, self._process.pid)]
            return windows[0] if windows else None
        try:
            self.window_id = wait_until(found, timeout, 'a window named "%s"' % TITLE)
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
        return self._screen.title(self._require_window())

    def window_property(self, name):
        """The text the screen gives for one property of the window ("" when it has none)."""
        return self._screen.property(self._require_window(), name)

    def frame_extents(self):
        return self._screen.frame_extents(self._require_window())

    def client_geometry(self):
        return self._screen.client_geometry(self._require_window())

    def screen_area(self):
        """Where the screen the program's windows show on is: (x, y, width, height)."""
        return self._screen.area()

    def outer_geometry(self):
        x, y, width, height = self.client_geometry()
        left, right, top, bottom = self.frame_extents()
        return (x - left, y - top, width + left + right, height + top + bottom)

    def focus(self):
        self._screen.activate(self._require_window(), timeout=10)
        wait_until(self.has_focus, 5, "the program's window to take the focus")

    def has_focus(self):
        return self._screen.active_window() == self.window_id

    def minimise(self):
        self._screen.minimise(self._require_window())

    def restore(self):
        """Shows a minimised window again and gives it the focus."""
        self._screen.activate(self._require_window(), timeout=10)

    def close_window(self, window=None):
        """Asks the window manager to close the program's window, or the window given."""
        if window is not None:
            self._screen.close(window)
            return
        self._require_window()
        self._screen.close_named(TITLE)

    def destroy_window(self):
        """Destroys the program's window from another client."""
        self._screen.destroy(self._require_window())

    def kill_client(self):
        """Has the display server drop the program's connection."""
        self._screen.kill_client(self._require_window())

    # -- keys and pointer --------------------------------------------------------------------
    def _focused(self):
        if not self.has_focus():
            self.focus()

    def key(self, *keys, delay_ms=None):
        self._focused()
        self._screen.key(keys, delay_ms)

    def keydown(self, key):
        self._focused()
        self._screen.keydown(key)

    def keyup(self, key):
        self._screen.keyup(key)

    def hold(self, key, seconds):
        self.keydown(key)
        try:
            time.sleep(seconds)
        finally:
            self.keyup(key)

    def tap(self, key, seconds=0.01):
        """Press and release in one go, so the hold is `seconds` however loaded the machine
        is: shorter than a 30 Hz tick, it is seen by at most one tick."""
        self._focused()
        self._screen.tap(key, seconds)

    def mouse_move_relative(self, dx, dy):
        self._focused()
        self._screen.move_pointer_relative(dx, dy)

    # -- message boxes -----------------------------------------------------------------------
    def message_boxes(self):
        if not self.host.boxes_on_stderr:
            return list(self._found_boxes)
        return boxes_on_stderr(self.stderr())

    def wait_message_box(self, caption, timeout=20):
        def found():
            windows = self.windows_named(caption)
            if windows:
                return windows[0]
            if not self.running():
                raise Failure('the program ended (exit code %s) without a box "%s"; stderr:\n%s'
                              % (self._process.returncode, caption, self.stderr()))
            return None
        try:
            window = wait_until(found, timeout, 'a message box "%s"' % caption)
        except Failure as failure:
            self._harness.screenshot("no-box")
            raise Failure("%s; stderr:\n%s%s" % (failure, self.stderr(),
                                                 self._stacks("no-box")))
        box = MessageBox(caption, self.host.box_text(self._screen, caption, self.stderr()),
                         window)
        if not self.host.boxes_on_stderr:
            self._found_boxes.append(box)
        return box

    def answer(self, window, key="Return"):
        """Gives one window (a box) the focus and presses a key in it."""
        self._screen.activate(window, timeout=5)
        self._screen.key([key], check=False)

    def dismiss(self, box):
        def gone():
            return not self.windows_named(box.caption) or not self.running()
        for _ in range(5):
            self._screen.activate(box.window_id, timeout=5)
            self._screen.key(["Return"], check=False)
            try:
                wait_until(gone, 2, 'the box "%s" to close' % box.caption)
                return
            except Failure:
                continue
        self._harness.screenshot("box-stays")
        raise Failure('the box "%s" did not close on Return' % box.caption)

    # -- the picture and the program's frames ------------------------------------------------
    def screenshot(self, name):
        # What the screen shows in the client area: a grab of the root window, cropped. A grab
        # of the window itself (import -window ID) hangs when the window is gone meanwhile.
        return self._harness.screenshot(name, crop=self.client_geometry())

    def pixels(self, name, size=None):
        try:
            return read_pixels(self.screenshot(name), size)
        except PixelError as error:
            raise Failure(str(error))

    def grab(self, geometry=None):
        return self._screen.grab(geometry or self.client_geometry())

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
        wait_until(done, timeout, "the engine's start-up to end")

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
        # A window on its way into place (a window manager's animation) may for a moment not
        # be wholly on the screen: a grab that fails then is tried again.
        def grab():
            try:
                return self._screen.grab(geometry)
            except Failure:
                return None

        before = since if since is not None else grab()

        def fresh():
            if not self.running():
                return "ended"
            now = grab()
            return now if now is not None and now != before else None
        frame = wait_until(fresh, timeout, "the program's next frame", interval=0.005)
        return None if frame == "ended" else frame

    def plant_log(self, kind, outside):
        log = self.workdir / "log" / "logfile.log"
        if kind == "link to a file":
            os.symlink(outside / "precious", log)
        elif kind == "dangling link":
            os.symlink(outside / "created", log)
        elif kind == "hard link":
            os.link(outside / "precious", log)
        elif kind == "directory":
            log.mkdir()
        elif kind == "FIFO":
            os.mkfifo(log)
        else:
            raise ValueError("no way to plant a %r at the log's name" % kind)

    def frames_over(self, count, seconds):
        frames, since = [], time.monotonic()
        while len(frames) < count or time.monotonic() - since < seconds:
            frames.append(self.wait_frame())
            if frames[-1] is None:
                break
        return frames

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
