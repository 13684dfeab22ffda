#!/usr/bin/env python3
"""The title model turns smoothly on a machine that has been up for weeks.

The program runs with a preloaded library (tests/e2e/preload/uptime.c) that makes the host's
monotonic clock read as 30 days after boot. The millisecond clock behind the model's turn
counts from the program's start, so every screenshot of the turning model shows a pose of its
own, as on a machine just booted; counted from the boot, the turn would move in steps of a
quarter of a second, some 12 poses in three seconds.
"""
import ctypes
import ctypes.util
import os
import pathlib
import time

import harness

INIT_DONE = b"MAIN - engine.Initialize() successful.\n"
THIRTY_DAYS = 30 * 24 * 3600
SHOTS = 30
INTERVAL = 0.1  # seconds: 30 screenshots span the three seconds a person would watch


class _XImage(ctypes.Structure):
    """The head of Xlib's XImage, as far as the pixels and the destroy function."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class ScreenGrabber:
    """Grabs a rectangle of the root window in a few milliseconds (XGetImage), where a
    screenshot through ImageMagick takes a quarter of a second: fast enough to see each pose."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise harness.Failure("cannot open the display %s" % display)
        self.root = self.x11.XDefaultRootWindow(self.display)

    def grab(self, x, y, width, height):
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        image = self.x11.XGetImage(self.display, self.root, x, y, width, height, all_planes,
                                   z_pixmap)
        if not image:
            raise harness.Failure("XGetImage failed")
        try:
            size = image.contents.bytes_per_line * image.contents.height
            return ctypes.string_at(image.contents.data, size)
        finally:
            image.contents.destroy_image(ctypes.cast(image, ctypes.c_void_p))

    def close(self):
        self.x11.XCloseDisplay(self.display)


def preload_library():
    path = os.environ.get("QUORVANE_UPTIME_PRELOAD")
    if path:
        return pathlib.Path(path)
    return harness.SOURCE_DIR / "build" / "tests" / "libqv_uptime_preload.so"


def frames(h, q, uptime):
    """SHOTS screenshots of the title screen, as fast as they come, as raw RGB."""
    library = preload_library()
    if not library.exists():
        h.fail("the preload library %s is not built (cmake --build build)" % library)
    env = {"LD_PRELOAD": str(library), "QUORVANE_UPTIME_SECONDS": str(uptime)}
    # A sanitizer runtime wants to be first among the libraries; the preload comes before it.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS", ""),
                                                 "verify_asan_link_order=0"]))
    q.config(width=640, height=480, showfps=0)
    q.start(env=env)
    q.wait_window()
    h.wait_until(lambda: INIT_DONE in (q.log() or b""), 30, "the engine to come up")
    grabber = ScreenGrabber(h.display)
    geometry = q.client_geometry()
    # The first frames can be slow to come on a busy machine.
    h.wait_until(lambda: lit(grabber.grab(*geometry)) > 0.02, 20, "the title screen")
    shots = []
    started = time.monotonic()
    try:
        for index in range(SHOTS):
            shots.append(grabber.grab(*geometry))
            time.sleep(INTERVAL)
    finally:
        grabber.close()
    span = time.monotonic() - started
    q.screenshot("title")  # for a person to look at
    q.close_window()
    h.check_equal(q.wait_exit(), 0, "exit code")
    h.check_equal((q.log_lines() or [])[-1:], [harness.LOG_SUCCESSFUL], "the last log line")
    return shots, span


def lit(raw):
    """Share of pixels (32 bits each, the alpha byte left out) that are not black: the model
    and the overlays stand on a black screen."""
    pixels = len(raw) // 4
    black = sum(1 for i in range(0, pixels * 4, 4) if raw[i:i + 3] == b"\0\0\0")
    return 1.0 - black / float(max(pixels, 1))


def check_smooth(h, uptime):
    with h.program() as q:
        shots, span = frames(h, q, uptime)
    darkest = min(lit(s) for s in shots)
    h.check(darkest > 0.02, "every screenshot shows the title screen, not a black window "
            "(the darkest has %.3f of its pixels lit)" % darkest)
    poses = len(set(shots))
    # Runs of screenshots in a row that show the same pose. A slow frame under load now and
    # then makes a run of two; steps of a quarter second make runs of two or three throughout.
    runs = [1]
    for previous, shot in zip(shots, shots[1:]):
        if shot == previous:
            runs[-1] += 1
        else:
            runs.append(1)
    median = sorted(runs)[len(runs) // 2]
    print("  uptime %d s: %d poses in %d screenshots over %.1f s, longest run %d, median %d; "
          "%.3f of the darkest one's pixels lit"
          % (uptime, poses, len(shots), span, max(runs), median, darkest), flush=True)
    h.check_equal(median, 1, "the median run of screenshots that show one pose")


def test_the_title_model_turns_smoothly_after_thirty_days_of_uptime(h):
    check_smooth(h, THIRTY_DAYS)


def test_the_title_model_turns_smoothly_on_a_machine_just_booted(h):
    check_smooth(h, 0)


harness.main(test_the_title_model_turns_smoothly_after_thirty_days_of_uptime,
             test_the_title_model_turns_smoothly_on_a_machine_just_booted)
