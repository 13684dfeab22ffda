#!/usr/bin/env python3
"""The end-to-end harness's parts that need no display: pixels and the image reader, the log's
lines and the boxes on stderr, gdb's frame lines, the choice of host, the demo's screens."""

import os
import pathlib
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from unittest import mock

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "e2e"))
import harness  # noqa: E402


def pixels(width, height, colours):
    """Pixels from a list of (r, g, b), rows top first."""
    return harness.Pixels(width, height, bytes(c for pixel in colours for c in pixel))


def write_ppm(path, width, height, colours):
    path.write_bytes(b"P6\n%d %d\n255\n" % (width, height) +
                     bytes(c for pixel in colours for c in pixel))
    return path


BLACK, WHITE, GREY, RED = (0, 0, 0), (255, 255, 255), (8, 8, 8), (200, 0, 0)


class PixelsTest(unittest.TestCase):
    def test_measures(self):
        image = pixels(2, 2, [BLACK, WHITE, GREY, RED])
        # (measure, expected)
        cases = [
            (image.at(1, 0), WHITE),
            (image.at(0, 1), GREY),
            (image.black_share(), 0.25),
            (image.lit_share(), 0.5),  # grey is 8: not above the level 8
            (image.lit_share(7), 0.75),
            (image.rows(1, 2), bytes(GREY + RED)),
            (image.changed_share(pixels(2, 2, [BLACK, WHITE, (16, 8, 8), RED])), 0.0),
            (image.changed_share(pixels(2, 2, [BLACK, WHITE, (17, 8, 8), RED])), 0.25),
        ]
        for number, (actual, expected) in enumerate(cases):
            with self.subTest(case=number):
                self.assertEqual(actual, expected)

    def test_crop_keeps_inside_the_image(self):
        image = pixels(3, 2, [BLACK, WHITE, RED, GREY, RED, WHITE])
        # (x, y, width, height) -> (width, height, colours)
        cases = [
            ((1, 0, 2, 2), (2, 2, [WHITE, RED, RED, WHITE])),
            ((2, 1, 5, 5), (1, 1, [WHITE])),
            ((-1, -1, 2, 1), (2, 1, [BLACK, WHITE])),
        ]
        for box, (width, height, colours) in cases:
            with self.subTest(box=box):
                self.assertEqual(image.crop(*box), pixels(width, height, colours))

    def test_wrong_sizes_are_refused(self):
        with self.assertRaises(harness.PixelError):
            harness.Pixels(2, 2, bytes(11))
        with self.assertRaises(harness.PixelError):
            pixels(1, 1, [BLACK]).changed_share(pixels(2, 1, [BLACK, BLACK]))


class ReadPixelsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="quorvane-harness-"))

    def tearDown(self):
        for path in self.folder.iterdir():
            path.unlink()
        self.folder.rmdir()

    def test_an_image_reads_back_exactly(self):
        colours = [BLACK, WHITE, RED, GREY, (1, 2, 3), (250, 128, 7)]
        path = write_ppm(self.folder / "six.ppm", 3, 2, colours)
        self.assertEqual(harness.read_pixels(path), pixels(3, 2, colours))

    def test_resampling_gives_the_size_asked(self):
        path = write_ppm(self.folder / "flat.ppm", 4, 3, [RED] * 12)
        resampled = harness.read_pixels(path, (8, 5))
        self.assertEqual((resampled.width, resampled.height), (8, 5))
        self.assertEqual(resampled, pixels(8, 5, [RED] * 40))  # a flat colour stays itself

    def test_what_is_no_image_is_an_error(self):
        for name, content in (("empty.png", b""), ("text.png", b"not an image\n"),
                              ("cut.ppm", b"P6\n4 4\n255\n\x00\x00")):
            with self.subTest(name=name):
                path = self.folder / name
                path.write_bytes(content)
                with self.assertRaises(harness.PixelError):
                    harness.read_pixels(path)
        with self.assertRaises(harness.PixelError):
            harness.read_pixels(self.folder / "missing.png")


class LogsTest(unittest.TestCase):
    def test_split_lines(self):
        cases = [
            (None, []),
            (b"", []),
            (b"a\n", [b"a\n"]),
            (b"a\nb", [b"a\n", b"b"]),
            (b"a\n\nb\n", [b"a\n", b"\n", b"b\n"]),
        ]
        for log, lines in cases:
            with self.subTest(log=log):
                self.assertEqual(harness.split_lines(log), lines)

    def test_consecutive(self):
        lines = [b"a\n", b"b\n", b"c\n"]
        cases = [([b"b\n", b"c\n"], True), ([b"a\n", b"c\n"], False), ([], True),
                 ([b"c\n", b"d\n"], False)]
        for expected, found in cases:
            with self.subTest(expected=expected):
                self.assertEqual(harness.consecutive(lines, expected), found)

    def test_configuration_lines(self):
        log = harness.config_log(windowed=256 + 7, width=640, height=480, showfps=0)
        self.assertTrue(log.startswith(harness.LOG_CREATED))
        self.assertIn(b"ENG - Windowed mode read: 7\n", log)  # its low 8 bits
        self.assertIn(b"ENG - Resolution set to 640x480\n", log)
        self.assertTrue(log.endswith(b"MAIN - engine.ReadConfigurationFile() successful.\n"))

    def test_boxes_on_stderr(self):
        from harness import logs  # noqa: the parser behind Program.message_boxes
        stderr = ('noise\n'
                  'MessageBoxA caption="Error!" text="Failed to read in configuration file."\n'
                  'MessageBoxA caption="A \\"q\\"" text="two\\nlines \\\\ end"\n'
                  'MessageBoxA caption="cut" text="no end\n')
        boxes = [(b.caption, b.text) for b in logs.boxes_on_stderr(stderr)]
        self.assertEqual(boxes, [("Error!", "Failed to read in configuration file."),
                                 ('A "q"', "two\nlines \\ end")])


class FramesTest(unittest.TestCase):
    def test_gdb_frame_lines(self):
        from harness import processes  # noqa: the reader behind a stuck program's stacks
        cases = [
            ("#0  0x00007f in __futex_abstimed_wait_common64 (private=0) at futex.c:57",
             "__futex_abstimed_wait_common64"),
            ("#3  0x000055 in Engine::Run (this=0x1) at engine/engine.cpp:10", "Engine::Run"),
            ("#1  platform::(anonymous namespace)::Pump (w=...) at x.cpp:3",
             "platform::(anonymous namespace)::Pump"),
            ("#2  0x000055 in std::vector<int, std::allocator<int> >::push_back (v=1)",
             "std::vector::push_back"),
            ("#4  0x00007f in ?? () from /lib/x86_64-linux-gnu/libGLX.so.0", "?? in libGLX.so.0"),
            ("#5  0x00007f in ?? ()", "??"),
        ]
        for line, name in cases:
            with self.subTest(line=line):
                self.assertEqual(processes.frame_function(line), name)


class HostsTest(unittest.TestCase):
    def test_the_run_directory_picks_the_host(self):
        # (files in the run directory, QUORVANE_E2E_HOST, host named, host chosen or None)
        cases = [
            (["quorvane"], None, None, "linux"),
            (["quorvane.exe"], None, None, "windows"),
            (["quorvane", "quorvane.exe"], None, None, "linux"),
            (["quorvane.exe"], "linux", None, "windows"),  # the Windows build is Windows'
            (["quorvane"], None, "windows", None),  # no quorvane.exe there
            ([], None, None, None),
            (["quorvane"], "nowhere", None, None),
            (["quorvane"], None, "nowhere", None),
        ]
        for files, variable, named, chosen in cases:
            with self.subTest(files=files, variable=variable, named=named), \
                    tempfile.TemporaryDirectory() as run_dir:
                for name in files:
                    (pathlib.Path(run_dir) / name).write_bytes(b"")
                environment = dict(os.environ)
                environment.pop("QUORVANE_E2E_HOST", None)
                if variable:
                    environment["QUORVANE_E2E_HOST"] = variable
                with mock.patch.dict(os.environ, environment, clear=True):
                    if chosen is None:
                        with self.assertRaises(harness.Failure):
                            harness.host_for(run_dir, named)
                    else:
                        self.assertEqual(harness.host_for(run_dir, named).name, chosen)


class ScreenContractTest(unittest.TestCase):
    def test_the_x_screen_offers_what_a_screen_must(self):
        from harness import hosts, xserver  # noqa: the contract and its first screen
        contract = hosts.__doc__.split("A screen offers what XScreen", 1)[1]
        names = set(re.findall(r"(?<![\w.])([a-z_]+)\(", contract)) | {"display"}
        self.assertGreater(len(names), 20, names)
        from harness import wayland  # noqa: the Wayland host's screen
        for kind in (xserver.XScreen, wayland.WestonScreen):
            screen = kind.__new__(kind)  # no server started
            screen.display = None
            for name in sorted(names):
                with self.subTest(screen=kind.__name__, name=name):
                    self.assertTrue(hasattr(screen, name))
        # And the list holds every screen method the package calls.
        package = pathlib.Path(hosts.__file__).parent
        called = set()
        for module in package.glob("*.py"):
            called |= set(re.findall(r"\b_?screen\.([a-z_]+)", module.read_text()))
        self.assertEqual(called - names, set())


class ScenesTest(unittest.TestCase):
    def test_the_screen_a_frame_shows(self):
        def frame(black_in_quarter):
            # 4 x 4: the bottom right quarter is the last two pixels of the last two rows.
            quarter = [BLACK if i < black_in_quarter else WHITE for i in range(4)]
            colours = [WHITE] * 8 + [WHITE, WHITE] + quarter[:2] + [WHITE, WHITE] + quarter[2:]
            return pixels(4, 4, colours)
        cases = [(4, "title"), (2, "title"), (0, "scene"), (1, "unclear (0.25 black)")]
        for black, shown in cases:
            with self.subTest(black=black):
                self.assertEqual(harness.screen_shown(frame(black)), shown)

    def test_agreement_outside_the_masks(self):
        a = pixels(2, 2, [BLACK, BLACK, BLACK, BLACK])
        b = pixels(2, 2, [(24, 0, 0), (25, 0, 0), (0, 0, 200), BLACK])
        self.assertEqual(harness.agreement(a, b, 24), (0.5, 4, 200))
        self.assertEqual(harness.agreement(a, b, 24, [(0, 1, 1, 2)]), (2 / 3.0, 3, 25))
        self.assertEqual(harness.top_lit_share(b, 1), 0.5)

    def test_the_title_models_region_lies_in_the_screen(self):
        with tempfile.TemporaryDirectory() as folder:
            model = pathlib.Path(folder) / "model.txt"
            model.write_text("Vertices\n0 1.0 1.0 0.0 0 0 -1\n0 -1.0 0.5 0.0 0 0 -1\n")
            x0, y0, x1, y1 = harness.title_model_region(model, 800, 600)
            # Symmetric about the middle column, and inside the screen.
            self.assertLess(abs((x0 + x1) / 2.0 - 400), 1)
            self.assertTrue(0 <= x0 < x1 <= 800 and 0 <= y0 < y1 <= 600, (x0, y0, x1, y1))
            model.write_text("no vertices\n")
            with self.assertRaises(harness.Failure):
                harness.title_model_region(model, 800, 600)


class RunnerTest(unittest.TestCase):
    def test_a_test_named_that_the_script_lacks_fails(self):
        # A name on the command line that matches no test (a typo, a renamed test) runs
        # nothing: that is a failure, not "all passed".
        ran = []

        def test_one(h):
            ran.append(h)
        with mock.patch.object(sys, "argv", ["test_script.py", "test_on"]), \
                mock.patch("sys.stdout"):
            with self.assertRaises(SystemExit) as ended:
                harness.main(test_one)
        self.assertEqual(ended.exception.code, 1)
        self.assertEqual(ran, [])


def gone(pid):
    """Whether process `pid` has ended (a zombie nobody reaps has)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except FileNotFoundError:
        return True


class GrabberTest(unittest.TestCase):
    def test_a_rectangle_off_the_screen_is_an_error_not_the_end(self):
        if not os.environ.get("DISPLAY"):
            self.skipTest("no X display")
        from harness.pixels import Grabber
        grabber = Grabber(os.environ["DISPLAY"])
        try:
            width, height = grabber.size
            self.assertEqual(grabber.grab(0, 0, 8, 8).width, 8)
            for rectangle in [(width - 4, 0, 8, 8), (0, height - 4, 8, 8), (-1, 0, 8, 8),
                              (0, 0, 0, 8)]:
                with self.assertRaises(harness.PixelError, msg=str(rectangle)):
                    grabber.grab(*rectangle)
            # The server's refusal of the same request returns nothing; Xlib's own handler
            # would have ended this process.
            refused = grabber.x11.XGetImage(grabber.display, grabber.root, width - 4, 0, 8, 8,
                                            0xFFFFFFFF, 2)
            self.assertFalse(refused)
            self.assertEqual(grabber.grab(0, 0, 8, 8).height, 8)
        finally:
            grabber.close()


class BrowserTest(unittest.TestCase):
    def test_the_browser_ends_with_the_harness(self):
        # Even a harness killed by a time-out leaves no Chromium behind, as it leaves no X
        # server. The browser is driven through Debian's Python, which has python3-websocket.
        python = "/usr/bin/python3"
        e2e = pathlib.Path(__file__).resolve().parents[1] / "e2e"
        script = ("import sys, time; sys.path.insert(0, %r); from harness import chromium; "
                  "why = chromium.missing(); print(why or 'pid %%d' %% chromium.Browser(%r, 64, "
                  "64).process.pid, flush=True); time.sleep(120)" % (str(e2e), str(e2e)))
        if not os.path.exists(python):
            self.skipTest("no %s" % python)
        harness_process = subprocess.Popen([python, "-c", script], stdout=subprocess.PIPE,
                                           text=True)
        browser = None
        try:
            line = harness_process.stdout.readline().strip()
            if not line.startswith("pid "):
                self.skipTest(line or "the browser did not start")
            browser = int(line.split()[1])
            harness_process.kill()
            harness_process.wait()
            deadline = time.monotonic() + 15
            while not gone(browser) and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertTrue(gone(browser), "Chromium %d outlived its harness" % browser)
        finally:
            if harness_process.poll() is None:
                harness_process.kill()
                harness_process.wait()
            if browser is not None and not gone(browser):
                os.kill(browser, signal.SIGKILL)

    def test_a_page_that_fails_to_open_closes_its_browser(self):
        # A page whose opening fails (here: the navigation) takes its browser down with it,
        # rather than leaving it running until the harness ends.
        python = "/usr/bin/python3"
        e2e = pathlib.Path(__file__).resolve().parents[1] / "e2e"
        script = "\n".join([
            "import sys; sys.path.insert(0, %r)" % str(e2e),
            "from harness import chromium",
            "from harness.core import Failure",
            "why = chromium.missing()",
            "if why: print(why); sys.exit(0)",
            "pid = None",
            "def refuse(browser):",
            "    global pid",
            "    pid = browser.process.pid",
            "    print('pid %d' % pid, flush=True)",
            "    raise Failure('no navigation')",
            "chromium.Browser.open = refuse",
            "try:",
            "    with chromium.Page(%r):" % str(e2e),
            "        pass",
            "except Failure:",
            "    pass",
            # Looked at while this harness still runs: its end would take the browser along.
            "import os",
            "try:",
            "    state = open('/proc/%d/stat' % pid).read().rsplit(')', 1)[1].split()[0]",
            "except FileNotFoundError:",
            "    state = 'X'",
            "print('gone' if state in ('Z', 'X') else 'running', flush=True)",
        ])
        if not os.path.exists(python):
            self.skipTest("no %s" % python)
        done = subprocess.run([python, "-c", script], stdout=subprocess.PIPE, text=True,
                              timeout=60)
        lines = done.stdout.split()
        if not lines or lines[0] != "pid":
            self.skipTest(done.stdout.strip() or "the browser did not start")
        browser = int(lines[1])
        try:
            self.assertEqual(lines[2:], ["gone"], "Chromium %d outlived its page" % browser)
        finally:
            if not gone(browser):
                os.kill(browser, signal.SIGKILL)


if __name__ == "__main__":
    unittest.main()
