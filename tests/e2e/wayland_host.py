"""A Wayland desktop for end-to-end tests: weston's X11 backend, nested in the test's own Xvfb,
and the program run on it with WAYLAND_DISPLAY and no DISPLAY.

    import wayland_host

    with wayland_host.Compositor(h) as weston:    # weston on h.display, a socket of its own
        with weston.program() as q:               # a Program that runs on weston
            q.config(width=640, height=480)
            q.start()
            q.wait_engine()
            frame = q.wait_frame()                # what weston shows of the program's window

Weston draws its output into one X window on the Xvfb: the harness's X tools read it there.
Keys typed with plain xdotool on the Xvfb reach the window that has weston's keyboard focus, once
weston's own X window has the X focus; the pointer moved with xdotool over weston's window is
weston's pointer. Weston's background is one colour (and it has no panel), so the program's
window is where that colour is not. The program's window has no frame on weston (it offers no
server-side decorations), so its client area is the whole window.

weston runs as root here: its X11 backend needs no seat or logind. Its headless backend offers
no seat, and SDL's start fails without one.
"""
import os
import pathlib
import shutil
import subprocess
import tempfile

import harness

# Weston's window on the Xvfb (1280x1024): large enough for a 800x600 window and a margin.
OUTPUT_WIDTH, OUTPUT_HEIGHT = 1024, 768
# Weston's background: no picture in the program's scenes has this colour in a whole row.
BACKGROUND = (255, 0, 255)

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
    """Pixels of the background alone."""
    return harness.Pixels(width, height, bytes(BACKGROUND) * (width * height))


def _weston_windows(env):
    """The X windows that weston draws its output into (named by its X11 backend)."""
    code, out = harness._run(["xwininfo", "-root", "-tree"], env)
    return [int(line.split()[0], 16) for line in out.splitlines()
            if '"Weston Compositor - ' in line] if code == 0 else []


class Compositor:
    """weston on the test's X server, stopped when the `with` block ends."""

    def __init__(self, h):
        self._harness = h
        self._temp = tempfile.mkdtemp(prefix="quorvane-weston-")
        self.runtime_dir = pathlib.Path(self._temp) / "runtime"
        self.runtime_dir.mkdir(mode=0o700)
        self.socket = "quorvane-wayland"
        self._process = None
        self.x_window = None

    def __enter__(self):
        config = pathlib.Path(self._temp) / "weston.ini"
        config.write_text(_CONFIG)
        env = self._harness._server.env({"XDG_RUNTIME_DIR": str(self.runtime_dir)})
        self._log = open(pathlib.Path(self._temp) / "weston.log", "wb")
        self._process = harness._start_process(
            ["weston", "--backend=x11-backend.so", "--config=%s" % config,
             "--socket=%s" % self.socket, "--width=%d" % OUTPUT_WIDTH,
             "--height=%d" % OUTPUT_HEIGHT, "--idle-time=0"],
            env=env, stdout=self._log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

        def ready():
            if self._process.poll() is not None:
                raise harness.Failure("weston ended (exit code %s):\n%s"
                                      % (self._process.returncode, self.log()))
            windows = _weston_windows(self._harness._server.env())
            return windows[0] if windows and (self.runtime_dir / self.socket).exists() else None
        try:
            self.x_window = harness._wait_until(ready, 20, "weston's output window")
            # Weston draws its pointer into its output: the pointer waits outside it.
            self._harness.xdotool("mousemove", 1279, 1023)
            # The shell paints its background after the socket is there.
            harness._wait_until(lambda: self._background_shown(), 20, "weston's background")
            self.focus()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, kind, value, trace):
        self.stop()
        return False

    def stop(self):
        if self._process is None:
            return
        harness._end_process(self._process)
        self._process = None
        self._log.close()
        self._harness._keep("weston.log", self.log())
        shutil.rmtree(self._temp, ignore_errors=True)

    def log(self):
        path = pathlib.Path(self._temp) / "weston.log"
        return path.read_text(errors="replace") if path.exists() else ""

    def program_env(self):
        """What the program runs with on weston: its socket, and no X display."""
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("XAUTHORITY", None)
        env["WAYLAND_DISPLAY"] = self.socket
        env["XDG_RUNTIME_DIR"] = str(self.runtime_dir)
        return env

    def program(self, run_dir=None):
        return WaylandProgram(self._harness, self, run_dir)

    def output_geometry(self):
        """Where weston's output is on the Xvfb: (x, y, width, height)."""
        code, out = harness._run(["xwininfo", "-id", str(self.x_window)],
                                 self._harness._server.env(), check=True)
        fields = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def focus(self):
        """Gives weston's X window the X focus, so that xdotool's keys reach weston."""
        env = self._harness._server.env()
        harness._run(["xdotool", "windowactivate", "--sync", str(self.x_window)], env,
                     timeout=10)
        harness._wait_until(lambda: self._harness.active_window() == self.x_window, 5,
                            "weston's window to take the X focus")

    def grab_output(self):
        return self._harness._server.grabber().grab(*self.output_geometry())

    def _background_shown(self):
        image = self.grab_output()
        return image.at(image.width // 2, image.height // 2) == BACKGROUND

    def client_rect(self):
        """The program's window in weston's output, as (x, y, width, height) on the output, or
        None: the rows and columns in which more than a pointer's width is not the background
        (weston's pointer, drawn into the output, is 32 pixels at the most)."""
        image = self.grab_output()
        background = bytes(BACKGROUND)

        def foreground(strip):
            return sum(1 for i in range(0, len(strip.data), 3)
                       if strip.data[i:i + 3] != background) > 40
        rows = [y for y in range(image.height) if foreground(image.crop(0, y, image.width, 1))]
        columns = [x for x in range(image.width)
                   if foreground(image.crop(x, 0, 1, image.height))]
        if not rows or not columns:
            return None
        return (columns[0], rows[0], columns[-1] - columns[0] + 1, rows[-1] - rows[0] + 1)


class WaylandProgram(harness.Program):
    """The program on weston: the X-side look-ups of a Program go through weston's output."""

    def __init__(self, h, compositor, run_dir=None):
        super().__init__(h, run_dir)
        self._compositor = compositor
        self._rect = None

    def start(self, env=None, count_frames=False, **options):
        if self._process is not None:
            raise harness.Failure("the program was already started")
        process_env = self._compositor.program_env()
        process_env.update(env or {})
        if count_frames:
            self._add_frame_counter(process_env)
        with open(self._out_path, "wb") as out, open(self._err_path, "wb") as err:
            self._process = harness._start_process(["./quorvane"], cwd=str(self.workdir),
                                                   env=process_env, stdout=out, stderr=err,
                                                   stdin=subprocess.DEVNULL, **options)
        return self

    def wait_window(self, timeout=20):
        """Waits until weston shows the program's window; returns its place on the output."""
        def found():
            if not self.running():
                raise harness.Failure("the program ended (exit code %s) before its window "
                                      "appeared; stderr:\n%s"
                                      % (self._process.returncode, self.stderr()))
            return self._compositor.client_rect()
        self._rect = harness._wait_until(found, timeout, "the program's window on weston")
        self.window_id = self._compositor.x_window
        return self._rect

    def client_geometry(self):
        if self._rect is None:
            self.wait_window()
        # The window keeps its place once shown: weston's shell places a window once.
        ox, oy, _, _ = self._compositor.output_geometry()
        x, y, width, height = self._rect
        return (ox + x, oy + y, width, height)

    def outer_geometry(self):
        return self.client_geometry()

    def has_focus(self):
        return self._harness.active_window() == self._compositor.x_window

    def focus(self):
        self._compositor.focus()

    def close_window(self):
        raise harness.Failure("a window on weston has no close box here")
