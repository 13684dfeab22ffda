#!/usr/bin/env python3
"""The device's generated programs on the OpenGL ES profile, compiled and linked by WebGL 2 in
headless Chromium (ANGLE over SwiftShader), and one of them drawing.

glsl_es_dump writes the programs of a table of keys that reaches every branch of the
generator; tests/web/shaders.html, served on 127.0.0.1 at a port the system picks, compiles
and links each, then draws a pre-transformed triangle in Direct3D's vertex layout (colour
bytes B, G, R, A) with one. The page's state is read over Chrome's remote debugging protocol;
the drawn pixel is checked there, and the screenshot of the page, read back through the same
protocol, is kept and checked to be green where the triangle is.

Exits 77 (skipped) where Chromium or python3-websocket is missing.
"""
import base64
import functools
import http.server
import json
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parents[1]
DUMP = pathlib.Path(os.environ.get("QUORVANE_GLSL_ES_DUMP",
                                   str(SOURCE / "build" / "tests" / "glsl_es_dump")))
ARTIFACTS = pathlib.Path(os.environ.get("QUORVANE_ARTIFACTS", str(SOURCE / "build" / "e2e-artifacts")))


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(77)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def png_pixel(png, x, y):
    """The (r, g, b) of pixel (x, y) of an 8-bit RGB or RGBA PNG without interlacing."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, width = 8, b"", 0
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for row in range(y + 1):
        line = raw[row * (stride + 1):(row + 1) * (stride + 1)]
        kind, data = line[0], bytearray(line[1:])
        for i in range(stride):
            a = data[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                data[i] = (data[i] + a) & 255
            elif kind == 2:
                data[i] = (data[i] + b) & 255
            elif kind == 3:
                data[i] = (data[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                data[i] = (data[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = data
    return tuple(previous[x * channels:x * channels + 3])


def main():
    chromium = shutil.which("chromium")
    if not chromium:
        skip("chromium is not installed (tools/deps.sh test)")
    try:
        import websocket
    except ImportError:
        skip("python3-websocket is not installed (tools/deps.sh test)")
    if not DUMP.is_file():
        fail("glsl_es_dump is not built at %s" % DUMP)
    with tempfile.TemporaryDirectory(prefix="qv-webgl-") as scratch:
        scratch = pathlib.Path(scratch)
        site = scratch / "site"
        site.mkdir()
        shutil.copy(HERE / "shaders.html", site / "index.html")
        (site / "shaders.json").write_bytes(subprocess.run([str(DUMP)], check=True,
                                                           stdout=subprocess.PIPE).stdout)
        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Quiet, directory=str(site)))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
        profile = scratch / "profile"
        args = [chromium, "--headless=new", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run",
                "--user-data-dir=%s" % profile, "--remote-debugging-port=0",
                "--window-size=400,300", url]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        browser = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            port_file = profile / "DevToolsActivePort"
            deadline = time.monotonic() + 30
            while not port_file.exists() or not port_file.read_text().strip():
                if time.monotonic() > deadline or browser.poll() is not None:
                    fail("Chromium did not open its debugging port")
                time.sleep(0.05)
            port = int(port_file.read_text().split()[0])
            pages = []
            while not pages:
                if time.monotonic() > deadline:
                    fail("Chromium shows no page")
                with urllib.request.urlopen("http://127.0.0.1:%d/json" % port, timeout=5) as r:
                    pages = [p for p in json.load(r) if p.get("type") == "page"]
                time.sleep(0.05)
            ws = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=30)
            ids = iter(range(1, 1 << 30))

            def call(method, **params):
                ident = next(ids)
                ws.send(json.dumps({"id": ident, "method": method, "params": params}))
                while True:
                    message = json.loads(ws.recv())
                    if message.get("id") == ident:
                        return message.get("result", {})

            result = None
            while result is None:
                if time.monotonic() > deadline:
                    fail("the page did not finish")
                value = call("Runtime.evaluate", expression="JSON.stringify(window.qvResult)",
                             returnByValue=True)
                text = value.get("result", {}).get("value")
                result = json.loads(text) if text and text != "null" else None
                time.sleep(0.05)
            shot = base64.b64decode(call("Page.captureScreenshot", format="png")["data"])
            ws.close()
        finally:
            browser.terminate()
            try:
                browser.wait(10)
            except subprocess.TimeoutExpired:
                browser.kill()
            server.shutdown()
        out = ARTIFACTS / "test_glsl_in_webgl2"
        out.mkdir(parents=True, exist_ok=True)
        (out / "page.png").write_bytes(shot)
    problems = []
    if result["programs"] < 30:
        problems.append("only %d programs" % result["programs"])
    for failure in result["failures"]:
        problems.append("%s: %s" % (failure["name"], failure["log"].strip()[:400]))
    if result.get("error"):
        problems.append("GL error 0x%04x" % result["error"])
    if result.get("drawn") != [0, 255, 0, 255]:
        problems.append("the triangle's pixel reads %s, not opaque green" % result.get("drawn"))
    inside, outside = png_pixel(shot, 20, 20), png_pixel(shot, 250, 120)
    if inside != (0, 255, 0) or outside != (0, 0, 0):
        problems.append("the screenshot shows %s inside the triangle and %s outside it" %
                        (inside, outside))
    for problem in problems:
        print("FAIL: " + problem)
    if problems:
        sys.exit(1)
    print("%d programs compiled and linked by WebGL 2; the triangle is drawn" % result["programs"])


if __name__ == "__main__":
    main()
