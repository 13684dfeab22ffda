"""Hosts: the ways the program runs under test. A Program asks its host how to start the
program, in what environment, on which screen, and how to read a message box's text; every
other method of Program is the same on every host.

    name             kind     the program              the screen
    "linux"          Linux    ./quorvane, DISPLAY set  the script's X display (XScreen)
    "windows"        Windows  wine quorvane.exe        the script's X display (XScreen)
    "web"            browser  the page of build-web/   headless Chromium (one per page)

The browser host runs no process of its own: the program is the page, and a script opens it
with host.page(files) (harness.web_run_dir() finds the staged build), which offers log(),
stderr(), exit_code(), wait_log(line), wait_exit(), key(name, hold), move_pointer(x, y) (over
the canvas, no pointer lock), frames() (the page's animation frames so far), shot(name) (the
canvas as a PNG), box() and click_box_ok() (the page's message box).
    "wayland"        Linux    ./quorvane, WAYLAND_DISPLAY set, no DISPLAY
                                                       weston nested in the script's X display
                                                       (wayland.py: WestonScreen)

A run directory that holds quorvane.exe and no quorvane is the Windows build and runs on the
"windows" host; any other runs on the host named by $QUORVANE_E2E_HOST (default "linux"), or
the one a test names: h.program(run_dir, host="..."). The Harness's own screen (its
screenshots, pointer, other windows) is that of the $QUORVANE_E2E_HOST host.

A new host (a compositor nested in the test's X server, with WAYLAND_DISPLAY set and no
DISPLAY; a browser) is a subclass of Host entered in HOSTS; the scripts stay as they are. It
overrides what differs: program_file and command(), environment(), box_text(), counts_frames,
finish(), and screen() when its windows are not the X server's. A screen offers what XScreen
does, with the same meanings:
    display, env(extra), run(args, timeout, check, env), stop(), kill()
    windows() -> [(id, pid or 0, title)], windows_named(title), active_window(),
    activate(window, timeout, check), title(window), property(window, name),
    frame_extents(window), client_geometry(window), close(window), close_named(title),
    minimise(window), destroy(window), kill_client(window)
    key(keys, delay_ms, check), keydown(key), keyup(key), tap(key, seconds),
    move_pointer(x, y), move_pointer_relative(dx, dy), pointer()
    screenshot(path, crop) -> path of a PNG, grab((x, y, width, height)) -> Pixels,
    area() -> (x, y, width, height) of the screen on the X server
    xdotool(*args), on an X server only
"""

import os
import pathlib
import subprocess
import time

from . import chromium, processes, wayland, xserver
from .core import SOURCE_DIR, Failure, default_run_dir
from .logs import boxes_on_stderr


class Host:
    """The Linux build on the script's X display; the base of every host."""
    name = "linux"
    program_file = "quorvane"
    # The frame counter is a preloaded library of the Linux build.
    counts_frames = True
    # The box texts come from the program's stderr echo, not from the boxes.
    boxes_on_stderr = True

    def __init__(self, run_dir):
        self.run_dir = pathlib.Path(run_dir)
        if not (self.run_dir / self.program_file).exists():
            raise Failure("no program at %s (build first, or set QUORVANE_RUN_DIR)"
                          % (self.run_dir / self.program_file))

    @classmethod
    def screen(cls):
        """The display server the program's windows show on, with its keys and pixels (one a
        script, started on first use)."""
        return xserver.shared_screen()

    def command(self):
        return ["./" + self.program_file]

    def environment(self, screen, extra, display):
        """The program's environment: with display=False, no display server at all."""
        if display:
            return screen.env(extra)
        env = dict(os.environ, **(extra or {}))
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def box_text(self, screen, caption, stderr):
        """The text of the box with this caption the program shows now (None if unknown)."""
        texts = [b.text for b in boxes_on_stderr(stderr) if b.caption == caption]
        return texts[-1] if texts else None

    @classmethod
    def finish(cls):
        """At the end of a script, once every program has ended."""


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


class WineHost(Host):
    """The Windows build under Wine, on the same X display. The real MessageBoxA writes nothing
    to stderr: a box's text is read from the box by read_box.exe ($QUORVANE_WINDOWS_TOOLS)."""
    name = "windows"
    program_file = "quorvane.exe"
    counts_frames = False
    boxes_on_stderr = False

    def command(self):
        return ["wine", self.program_file]

    def environment(self, screen, extra, display):
        env = Host.environment(self, screen, extra, display)
        env.update(wine_env())
        return env

    def box_text(self, screen, caption, stderr):
        """The box's text as its static controls hold it, read inside Wine; None when the
        helper is missing or finds no box."""
        tools = os.environ.get("QUORVANE_WINDOWS_TOOLS")
        helper = pathlib.Path(tools) / "read_box.exe" if tools else None
        if helper is None or not helper.exists():
            return None
        for _ in range(20):  # the box's window can be mapped before its text is set
            code, out = screen.run(["wine", str(helper), caption], timeout=30, env=wine_env())
            if code == 0 and out:
                return out.replace("\r\n", "\n").rstrip("\n")
            time.sleep(0.1)
        return None

    @classmethod
    def finish(cls):
        # Wine's services outlive the programs for a moment; they must not outlive the X server
        # they drew on, or the next script's programs would meet them without it.
        if _wine_prefix is None:
            return
        try:
            processes.run(["wineserver", "-w"], dict(os.environ, **wine_env()), timeout=60)
        except Failure as failure:
            print("  %s" % failure, flush=True)


class WaylandHost(Host):
    """The Linux build on weston, nested in the script's X display (wayland.py)."""
    name = "wayland"

    @classmethod
    def screen(cls):
        return wayland.shared_screen()

    @classmethod
    def finish(cls):
        wayland.stop_shared_screen()


class BrowserHost(Host):
    """The browser build (tools/build-web.sh) in headless Chromium: the staged folder holds
    index.html and quorvane.wasm, with the run folder packed into quorvane.data. Its message
    boxes are the page's dialog, echoed on the page's stderr as on Linux."""
    name = "web"
    program_file = "quorvane.wasm"
    counts_frames = False
    boxes_on_stderr = True

    def command(self):
        raise Failure("the browser build runs as a page: use host.page()")

    @staticmethod
    def missing():
        """Why no page can be opened here (Chromium or python3-websocket missing), or None."""
        return chromium.missing()

    def page(self, files=None, artifacts=None):
        return chromium.Page(self.run_dir, files, artifacts)


HOSTS = {host.name: host for host in (Host, WineHost, WaylandHost, BrowserHost)}


def web_run_dir():
    """$QUORVANE_WEB_RUN_DIR (default build-web), or None when no browser build is staged."""
    path = pathlib.Path(os.environ.get("QUORVANE_WEB_RUN_DIR", str(SOURCE_DIR / "build-web")))
    return path if (path / BrowserHost.program_file).exists() else None


def windows_run_dir():
    """$QUORVANE_WINDOWS_RUN_DIR (default build-windows/run), or None when it holds no
    quorvane.exe."""
    path = pathlib.Path(os.environ.get("QUORVANE_WINDOWS_RUN_DIR",
                                       str(SOURCE_DIR / "build-windows" / "run")))
    return path if (path / WineHost.program_file).exists() else None


def host_class(name=None):
    """The host of that name; by default the one $QUORVANE_E2E_HOST names ("linux" unless set),
    whose screen is also the Harness's."""
    name = name or os.environ.get("QUORVANE_E2E_HOST", "linux")
    if name not in HOSTS:
        raise Failure("no host %r (hosts: %s)" % (name, ", ".join(sorted(HOSTS))))
    return HOSTS[name]


def host_for(run_dir=None, name=None):
    """The host a run directory runs on (see above), or the one named."""
    run_dir = pathlib.Path(run_dir) if run_dir else default_run_dir()
    if name is None and (run_dir / WineHost.program_file).exists() and \
            not (run_dir / Host.program_file).exists():
        name = WineHost.name
    return host_class(name)(run_dir)
