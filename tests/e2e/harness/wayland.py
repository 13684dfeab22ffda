"""The "wayland" host: the Linux build on weston, a Wayland compositor, whose X11 backend runs
nested in the script's Xvfb; the program runs with WAYLAND_DISPLAY and without DISPLAY.

weston draws its output into one X window on the Xvfb, and takes its keys and pointer from
there: keys sent with plain xdotool reach the Wayland window that has weston's keyboard focus
once weston's X window has the X focus, and the X pointer over that window is weston's pointer,
which weston draws into its output. So the screen below is the X screen's tools, read through
weston's output:
- weston's background is one colour (BACKGROUND) and it shows no panel, so the program's
  window is the part of the output that is not that colour (in rows and columns wider than the
  pointer weston draws);
- the program's window has no frame (weston offers no server-side decorations), so its
  client area is the whole window, and it has no close box; weston's shell places it where it
  likes;
- weston lists no windows and their titles to other clients: the screen reports one window,
  titled as the program's, once a window shows on the output;
- message boxes: SDL shows them through zenity on Wayland, which the tests do not install; the
  program's stderr echo still tells the box (boxes_on_stderr).

weston runs as root here: its X11 backend needs no seat or logind (its headless backend offers
no seat, and SDL's start fails without one).
"""

import atexit
import os
import pathlib
import shutil
import subprocess
import tempfile

from . import processes, xserver
from .core import Failure, wait_until
from .pixels import Pixels

# weston's output: inside the Xvfb (1280 x 1024) with room for an 800 x 600 window and margin.
OUTPUT_SIZE = (1024, 768)
# weston's background: no scene of the program has it in more than a pointer's width.
BACKGROUND = (255, 0, 255)
# The id the screen gives the program's window (weston names none to other clients).
WINDOW = 1
# Rows or columns with more than this many pixels off the background hold the window; weston's
# pointer is 32 pixels at the most.
_POINTER_PIXELS = 40

_CONFIG = """[core]
idle-time=0
require-input=false

[shell]
background-color=0xff%02x%02x%02x
panel-position=none
locking=false
animation=none
startup-animation=none
close-animation=none
focus-animation=none
""" % BACKGROUND


def plain(width, height):
    """Pixels of weston's background alone."""
    return Pixels(width, height, bytes(BACKGROUND) * (width * height))


class WestonScreen:
    """weston on the script's X screen; the methods are XScreen's, on weston's output."""

    def __init__(self, x_screen):
        self.x = x_screen
        self.display = x_screen.display
        self._temp = tempfile.mkdtemp(prefix="quorvane-weston-")
        self.runtime_dir = pathlib.Path(self._temp) / "runtime"
        self.runtime_dir.mkdir(mode=0o700)
        self.socket = "wayland-quorvane"
        self.x_window = None
        self._rect = None
        self._process = None
        try:
            self._start()
        except BaseException:
            self.stop()
            raise

    def _start(self):
        config = pathlib.Path(self._temp) / "weston.ini"
        config.write_text(_CONFIG)
        self._log = open(pathlib.Path(self._temp) / "weston.log", "wb")
        self._process = processes.start_process(
            ["weston", "--backend=x11-backend.so", "--config=%s" % config,
             "--socket=%s" % self.socket, "--width=%d" % OUTPUT_SIZE[0],
             "--height=%d" % OUTPUT_SIZE[1], "--idle-time=0"],
            env=self.x.env({"XDG_RUNTIME_DIR": str(self.runtime_dir)}), stdout=self._log,
            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

        def ready():
            if self._process.poll() is not None:
                raise Failure("weston ended (exit code %s):\n%s"
                              % (self._process.returncode, self.log()))
            windows = self._output_windows()
            return windows[0] if windows and (self.runtime_dir / self.socket).exists() else None
        self.x_window = wait_until(ready, 20, "weston's output window")
        # weston draws its pointer into the output: it waits outside, beyond the output.
        self.x.move_pointer(1279, 1023)
        wait_until(self._background_shown, 20, "weston's background")
        self._focus_output()

    def _output_windows(self):
        """The X windows weston draws its output into (its X11 backend names them so)."""
        code, out = self.x.run(["xwininfo", "-root", "-tree"])
        return [int(line.split()[0], 16) for line in out.splitlines()
                if '"Weston Compositor - ' in line] if code == 0 else []

    def _background_shown(self):
        image = self.x.grab(self.area())
        return image.at(image.width // 2, image.height // 2) == BACKGROUND

    def _focus_output(self):
        self.x.activate(self.x_window, timeout=10)
        wait_until(lambda: self.x.active_window() == self.x_window, 5,
                   "weston's window to take the X focus")

    def log(self):
        path = pathlib.Path(self._temp) / "weston.log"
        return path.read_text(errors="replace") if path.exists() else ""

    # -- the server ------------------------------------------------------------------------
    def env(self, extra=None):
        """The environment of a Wayland client of weston: its socket, and no X display."""
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("XAUTHORITY", None)
        env["WAYLAND_DISPLAY"] = self.socket
        env["XDG_RUNTIME_DIR"] = str(self.runtime_dir)
        if extra:
            env.update(extra)
        return env

    def stop(self):
        if self._process is not None:
            processes.end_process(self._process)
            self._process = None
            self._log.close()
        shutil.rmtree(self._temp, ignore_errors=True)

    def kill(self):
        raise Failure("weston's X server is the script's: kill that one instead")

    def run(self, args, timeout=10.0, check=False, env=None):
        return self.x.run(args, timeout=timeout, check=check, env=env)

    def xdotool(self, *args):
        return self.x.xdotool(*args)

    def area(self):
        """Where weston's output is on the X screen: (x, y, width, height)."""
        return self.x.client_geometry(self.x_window)

    # -- windows ---------------------------------------------------------------------------
    def _client_rect(self):
        """The program's window on the X screen, or None: the rows and columns of the output
        with more than a pointer's width off the background."""
        ox, oy, width, height = self.area()
        image = self.x.grab((ox, oy, width, height))
        background = bytes(BACKGROUND)

        def held(strip):
            return sum(1 for i in range(0, len(strip.data), 3)
                       if strip.data[i:i + 3] != background) > _POINTER_PIXELS
        rows = [y for y in range(image.height) if held(image.crop(0, y, image.width, 1))]
        columns = [x for x in range(image.width) if held(image.crop(x, 0, 1, image.height))]
        if not rows or not columns:
            return None
        return (ox + columns[0], oy + rows[0], columns[-1] - columns[0] + 1,
                rows[-1] - rows[0] + 1)

    def windows(self):
        """The program's window, once it shows on the output (weston's shell places a window
        once: its place is read the first time)."""
        if self._rect is None:
            self._rect = self._client_rect()
        return [(WINDOW, 0, "Quorvane")] if self._rect else []

    def windows_named(self, title):
        return [window for window, _, name in self.windows() if name == title]

    def forget_windows(self):
        """The next look-up reads the output again (a new program's window)."""
        self._rect = None

    def active_window(self):
        """The window with weston's keyboard focus: the program's, while weston has the X
        focus (weston gives the focus to the window shown last)."""
        return WINDOW if self._rect and self.x.active_window() == self.x_window else None

    def activate(self, window, timeout=10, check=False):
        self._focus_output()

    def title(self, window):
        return "Quorvane" if self._rect else None

    def property(self, window, name):
        return ""

    def frame_extents(self, window):
        return (0, 0, 0, 0)

    def client_geometry(self, window):
        if not self.windows():
            raise Failure("no window on weston's output")
        return self._rect

    def _unsupported(self, what):
        raise Failure("weston offers other clients no way to %s a window" % what)

    def close(self, window):
        self._unsupported("close")

    def close_named(self, title):
        self._unsupported("close")

    def minimise(self, window):
        self._unsupported("minimise")

    def destroy(self, window):
        self._unsupported("destroy")

    def kill_client(self, window):
        self._unsupported("drop the client of")

    # -- keys, pointer and pixels: the X screen's, which weston reads -------------------------
    def key(self, keys, delay_ms=None, check=True):
        self.x.key(keys, delay_ms, check)

    def keydown(self, key):
        self.x.keydown(key)

    def keyup(self, key):
        self.x.keyup(key)

    def tap(self, key, seconds):
        self.x.tap(key, seconds)

    def move_pointer(self, x, y):
        self.x.move_pointer(x, y)

    def move_pointer_relative(self, dx, dy):
        self.x.move_pointer_relative(dx, dy)

    def pointer(self):
        return self.x.pointer()

    def screenshot(self, path, crop=None):
        return self.x.screenshot(path, crop)

    def grabber(self):
        return self.x.grabber()

    def grab(self, geometry):
        return self.x.grab(geometry)


_weston = None


def shared_screen():
    """weston on the script's X screen, started on first use and stopped at exit; each call
    (one a Program) looks for the program's window afresh."""
    global _weston
    if _weston is None:
        _weston = WestonScreen(xserver.shared_screen())
        atexit.register(stop_shared_screen)
    _weston.forget_windows()
    return _weston


def stop_shared_screen():
    global _weston
    if _weston is not None:
        _weston.stop()
        _weston = None
