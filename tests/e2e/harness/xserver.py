"""The X display the programs run on: a private Xvfb with openbox (the server picks a free
display number), or the display of the environment with QUORVANE_E2E_USE_DISPLAY=1. It is the
screen of the Linux and Windows hosts: windows, keys and pointer through xdotool and wmctrl,
pixels through a Grabber and ImageMagick's import.

The screen's methods are what a host's screen offers the Program; a host on another display
server (a compositor nested in this server, a browser) brings a screen with the same methods.
"""

import atexit
import os
import re
import subprocess
import time

from . import processes
from .core import Failure, wait_until
from .pixels import Grabber, PixelError


class XScreen:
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

    # -- the server ------------------------------------------------------------------------
    def env(self, extra=None):
        """The environment of a client of this display (DISPLAY set, no WAYLAND_DISPLAY)."""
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
        xvfb = processes.start_process(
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
        openbox = processes.start_process(["openbox", "--sm-disable"], env=env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(openbox)
        wait_until(lambda: self.run(["wmctrl", "-m"], timeout=5)[0] == 0, 15,
                   "openbox to claim the display")
        # openbox names itself before it manages windows, and now and then misses a window
        # mapped in that moment. A probe window that gets managed shows that openbox is ready.
        for attempt in range(5):
            probe = processes.start_process(["xmessage", "-title", "QuorvaneProbe", "probe"],
                                            env=env, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            try:
                wait_until(lambda: self.windows_named("QuorvaneProbe"), 3,
                           "openbox to manage windows")
                return
            except Failure:
                continue
            finally:
                processes.end_process(probe)
        raise Failure("openbox does not manage windows")

    def stop(self):
        if self._grabber is not None:
            self._grabber.close()
            self._grabber = None
        for process in reversed(self.processes):
            processes.end_process(process)
        self.processes = []

    def kill(self):
        """Kills the private X server at once (SIGKILL), as when the display dies."""
        if not self.processes:
            raise Failure("the display is not the harness's own: it cannot be killed")
        if self._grabber is not None:
            self._grabber.close()
            self._grabber = None
        xvfb = self.processes[0]
        xvfb.kill()
        xvfb.wait(timeout=10)
        self.stop()

    def run(self, args, timeout=10.0, check=False, env=None):
        """A helper program run as a client of this display: (code, stdout text)."""
        return processes.run(args, self.env(env), timeout=timeout, check=check)

    def xdotool(self, *args):
        return self.run(["xdotool"] + [str(a) for a in args], check=True)[1]

    def area(self):
        """The whole screen: (x, y, width, height)."""
        code, out = self.run(["xwininfo", "-root"], check=True)
        fields = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return (0, 0, int(fields["Width"]), int(fields["Height"]))

    # -- windows ---------------------------------------------------------------------------
    def windows(self):
        """(X id, pid or 0, title) of every window the window manager manages (wmctrl -lp reads
        _NET_WM_NAME, which also holds titles xdotool cannot decode outside a UTF-8 locale)."""
        code, out = self.run(["wmctrl", "-lp"])
        found = []
        for line in out.splitlines() if code == 0 else []:
            parts = line.split(None, 4)
            if len(parts) >= 4:
                title = parts[4] if len(parts) == 5 else ""
                found.append((int(parts[0], 16), int(parts[2]), title))
        return found

    def windows_named(self, title):
        return [window for window, _, name in self.windows() if name == title]

    def active_window(self):
        code, out = self.run(["xdotool", "getactivewindow"])
        return int(out.split()[0]) if code == 0 and out.split() else None

    def activate(self, window, timeout=10, check=False):
        self.run(["xdotool", "windowactivate", "--sync", str(window)], timeout=timeout,
                 check=check)

    def title(self, window):
        code, out = self.run(["xdotool", "getwindowname", str(window)])
        return out.rstrip("\n") if code == 0 else None

    def property(self, window, name):
        """xprop's text for one property of the window ("" when it cannot be read)."""
        code, out = self.run(["xprop", "-id", str(window), name])
        return out if code == 0 else ""

    def frame_extents(self, window):
        out = self.property(window, "_NET_FRAME_EXTENTS")
        numbers = [int(n) for n in re.findall(r"\d+", out.split("=", 1)[-1])] if out else []
        return tuple(numbers) if len(numbers) == 4 else (0, 0, 0, 0)

    def client_geometry(self, window):
        code, out = self.run(["xwininfo", "-id", str(window)], check=True)

        def field(name):
            match = re.search(r"%s:\s+(-?\d+)" % re.escape(name), out)
            if not match:
                raise Failure("xwininfo gave no %s:\n%s" % (name, out))
            return int(match.group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                field("Height"))

    def close(self, window):
        """Asks the window manager to close the window (as its close button does)."""
        self.run(["wmctrl", "-i", "-c", str(window)])

    def close_named(self, title):
        self.run(["wmctrl", "-c", title], check=True)

    def minimise(self, window):
        self.run(["xdotool", "windowminimize", "--sync", str(window)], timeout=10)

    def destroy(self, window):
        """Destroys the window from another client (XDestroyWindow)."""
        self.run(["xdotool", "windowclose", str(window)], check=True)

    def kill_client(self, window):
        """Has the server drop the window's client (XKillClient)."""
        self.run(["xdotool", "windowkill", str(window)], check=True)

    # -- keys and pointer (to whatever window has the focus) --------------------------------
    def key(self, keys, delay_ms=None, check=True):
        args = ["xdotool", "key", "--clearmodifiers"]
        if delay_ms is not None:
            args += ["--delay", str(delay_ms)]
        self.run(args + list(keys), check=check)

    def keydown(self, key):
        self.run(["xdotool", "keydown", key], check=True)

    def keyup(self, key):
        self.run(["xdotool", "keyup", key], check=True)

    def tap(self, key, seconds):
        """Press and release in one xdotool run, so the hold is `seconds` however loaded the
        machine is."""
        self.run(["xdotool", "keydown", key, "sleep", "%.3f" % seconds, "keyup", key],
                 check=True)

    def move_pointer(self, x, y):
        self.run(["xdotool", "mousemove", str(x), str(y)], check=True)

    def move_pointer_relative(self, dx, dy):
        self.run(["xdotool", "mousemove_relative", "--", str(dx), str(dy)], check=True)

    def pointer(self):
        fields = dict(line.split("=", 1) for line in self.xdotool("getmouselocation",
                                                                  "--shell").split())
        return int(fields["X"]), int(fields["Y"])

    # -- pixels ----------------------------------------------------------------------------
    def screenshot(self, path, crop=None):
        """A PNG of the whole screen (or of crop=(x, y, width, height)) at path."""
        args = ["import", "-silent", "-window", "root"]
        if crop is not None:
            args += ["-crop", "%dx%d+%d+%d" % (crop[2], crop[3], crop[0], crop[1]), "+repage"]
        self.run(args + [str(path)], timeout=20, check=True)
        return path

    def grabber(self):
        if self._grabber is None:
            try:
                self._grabber = Grabber(self.display)
            except PixelError as error:
                raise Failure(str(error))
        return self._grabber

    def grab(self, geometry):
        """Pixels of the rectangle (x, y, width, height) of the screen as it shows now."""
        try:
            return self.grabber().grab(*geometry)
        except PixelError as error:
            raise Failure(str(error))


_screen = None


def shared_screen():
    """The script's X display, started on first use and stopped at exit."""
    global _screen
    if _screen is None:
        _screen = XScreen()
        atexit.register(_screen.stop)
    return _screen


def forget_shared_screen(screen):
    """After the screen was killed: the next use starts a new one."""
    global _screen
    if _screen is screen:
        _screen = None


def stop_shared_screen():
    if _screen is not None:
        _screen.stop()
