"""Headless Chromium driven over its remote debugging protocol, with a page served from a
folder on 127.0.0.1 (both at ports the system picks), for the browser host.

Chromium draws WebGL 2 through ANGLE over SwiftShader (no GPU needed); keys and the mouse are
sent as the page's input events; pixels are read from the page's screenshots. Needs Debian's
chromium and python3-websocket (tools/deps.sh test).
"""

import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

from . import processes
from .core import Failure


def missing():
    """Why the browser cannot be driven here, or None."""
    if not shutil.which("chromium"):
        return "chromium is not installed (tools/deps.sh test)"
    try:
        import websocket  # noqa: F401
    except ImportError:
        return "python3-websocket is not installed (tools/deps.sh test)"
    return None


class _Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every run loads the build as it is now.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


# Chrome's names for the keys the scripts send (xdotool's names), with their DOM codes and
# key codes: KeyboardEvent.code is what the program's input reads.
_KEYS = {
    "Return": ("Enter", "Enter", 13, "\r"),
    "Escape": ("Escape", "Escape", 27, None),
    "space": (" ", "Space", 32, " "),
    "Up": ("ArrowUp", "ArrowUp", 38, None),
    "Down": ("ArrowDown", "ArrowDown", 40, None),
    "Left": ("ArrowLeft", "ArrowLeft", 37, None),
    "Right": ("ArrowRight", "ArrowRight", 39, None),
    "Tab": ("Tab", "Tab", 9, None),
    "F1": ("F1", "F1", 112, None),
}


def _key(name):
    if name in _KEYS:
        return _KEYS[name]
    if len(name) == 1 and name.isalpha():
        return (name.lower(), "Key" + name.upper(), ord(name.upper()), name.lower())
    if len(name) == 1 and name.isdigit():
        return (name, "Digit" + name, ord(name), name)
    raise Failure("no browser key for %r" % name)


class Browser:
    """One Chromium with one page open on `site` (a folder served on 127.0.0.1)."""

    def __init__(self, site, width, height, page="index.html"):
        self.site = str(site)
        self.scratch = tempfile.mkdtemp(prefix="qv-chromium-")
        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(_Quiet, directory=self.site))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/%s" % (self.server.server_address[1], page)
        profile = os.path.join(self.scratch, "profile")
        args = ["chromium", "--headless=new", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--user-data-dir=" + profile, "--remote-debugging-port=0",
                "--window-size=%d,%d" % (width, height), "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        # Ended with the harness, as every process it starts (processes.py).
        self.process = processes.start_process(args, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL)
        self.ws = None
        self._ids = iter(range(1, 1 << 30))
        try:
            self._connect(profile)
        except BaseException:
            self.close()
            raise

    def _connect(self, profile):
        import websocket
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not (os.path.exists(port_file) and open(port_file).read().strip()):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise Failure("Chromium did not open its debugging port")
            time.sleep(0.05)
        port = int(open(port_file).read().split()[0])
        pages = []
        while not pages:
            if time.monotonic() > deadline:
                raise Failure("Chromium shows no page")
            with urllib.request.urlopen("http://127.0.0.1:%d/json" % port, timeout=5) as r:
                pages = [p for p in json.load(r) if p.get("type") == "page"]
            time.sleep(0.05)
        self.ws = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=60)

    def call(self, method, **params):
        ident = next(self._ids)
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == ident:
                if "error" in message:
                    raise Failure("%s: %s" % (method, message["error"]))
                return message.get("result", {})

    def open(self):
        """Loads the page; returns at once (the program starts as the page loads)."""
        self.call("Page.enable")
        # A headless window has no focus of the desktop's to keep: without this, a screenshot
        # blurs the page, and the program (a window losing its activation) lets go of the keys.
        self.call("Emulation.setFocusEmulationEnabled", enabled=True)
        self.call("Page.navigate", url=self.url)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            return None
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout, what):
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure("the page did not come to %s within %g s" % (what, timeout))
            time.sleep(0.05)

    def key(self, name, hold=0.05):
        key, code, keycode, text = _key(name)
        base = dict(key=key, code=code, windowsVirtualKeyCode=keycode,
                    nativeVirtualKeyCode=keycode)
        down = dict(base, type="keyDown")
        if text:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", **down)
        time.sleep(hold)
        self.call("Input.dispatchKeyEvent", **dict(base, type="keyUp"))

    def move_mouse(self, x, y):
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)

    def click(self, x, y):
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1)

    def screenshot(self, path, clip=None):
        """A PNG of the page (of `clip`, (x, y, width, height) in page pixels) at `path`."""
        params = dict(format="png")
        if clip:
            x, y, w, h = clip
            params["clip"] = dict(x=x, y=y, width=w, height=h, scale=1)
        data = base64.b64decode(self.call("Page.captureScreenshot", **params)["data"])
        with open(path, "wb") as f:
            f.write(data)
        return path

    def close(self):
        if self.ws:
            try:
                self.ws.close()
            except Exception:
                pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.scratch, ignore_errors=True)


class Page:
    """The browser build's page in its own Chromium, the program starting as it loads. `files`:
    {run-folder path: text, or None to take the file away} applied before the program starts
    (the page's window.quorvaneFiles). Use it with `with`; every method reads the page now."""

    def __init__(self, site, files=None, artifacts=None):
        self.site = site
        self.files = files or {}
        self.artifacts = artifacts
        self.browser = None

    def __enter__(self):
        self.browser = Browser(self.site, 820, 800)
        try:
            files = {"/" + path.lstrip("/"): text for path, text in self.files.items()}
            self.browser.call("Page.addScriptToEvaluateOnNewDocument",
                              source="window.quorvaneFiles = %s;" % json.dumps(files))
            self.opened = time.monotonic()
            self.browser.open()
        except BaseException:
            # No __exit__ follows a failed __enter__: the browser ends here.
            self.browser.close()
            raise
        return self

    def __exit__(self, *exc):
        self.browser.close()

    def state(self):
        """{stderr: [lines], exited: code or None, frames: the page's frames}"""
        value = self.browser.evaluate(
            "window.quorvanePage ? JSON.stringify({stderr: quorvanePage.stderr, "
            "exited: quorvanePage.exited, frames: quorvanePage.frames}) : null")
        return json.loads(value) if value else {"stderr": [], "exited": None, "frames": 0}

    def stderr(self):
        return "\n".join(self.state()["stderr"]) + "\n"

    def exit_code(self):
        return self.state()["exited"]

    def log(self):
        """The log file's bytes as the program left them in the page's file system."""
        value = self.browser.evaluate(
            "(() => { try { return Array.from(Module.FS.readFile('/log/logfile.log')); }"
            " catch (e) { return null; } })()")
        return bytes(value) if value is not None else None

    def wait_log(self, line, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            log = self.log() or b""
            if line in log:
                return log
            if time.monotonic() > deadline:
                raise Failure("the log has no %r within %g s:\n%s" % (line, timeout, log[-800:]))
            time.sleep(0.05)

    def wait_exit(self, timeout=60):
        return self.browser.wait_for(
            "window.quorvanePage && quorvanePage.exited !== null && "
            "String(quorvanePage.exited)", timeout, "the program's end")

    def key(self, name, hold=0.05):
        self.browser.key(name, hold)

    def move_pointer(self, x, y):
        """Moves the pointer to (x, y) in page pixels (the canvas's pixels from its top-left
        corner), as the mouse does: the page sees one mousemove, with the motion since the
        last."""
        self.browser.move_mouse(x, y)

    def frames(self):
        """How many animation frames the page has shown since the program started."""
        return self.state()["frames"]

    def shot(self, name, size=(800, 600)):
        """A screenshot of the canvas (its top-left corner is the page's), kept as NAME.png."""
        path = os.path.join(str(self.artifacts), name + ".png")
        return self.browser.screenshot(path, (0, 0) + tuple(size))

    def box(self):
        """(caption, text) of the page's open dialog, or None."""
        value = self.browser.evaluate(
            "(() => { const b = document.getElementById('box'); return b && b.open ? "
            "JSON.stringify([document.getElementById('box-caption').textContent, "
            "document.getElementById('box-text').textContent]) : null; })()")
        return tuple(json.loads(value)) if value else None

    def click_box_ok(self):
        """Clicks the dialog's OK button where the page shows it."""
        value = self.browser.evaluate(
            "JSON.stringify((() => { const r = document.getElementById('box-ok')"
            ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })())")
        x, y = json.loads(value)
        self.browser.click(x, y)
