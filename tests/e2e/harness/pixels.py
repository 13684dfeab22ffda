"""Pixels: RGB images read from image files or grabbed from the X server, and the few measures
the tests take of them. This is the harness's one reader of pixels: screenshots, the program's
own images and resampled screenshots all come through read_pixels or a Grabber.

Pixels(width, height, data)   data: bytes, three a pixel (r, g, b), rows top first
    p.at(x, y)                   (r, g, b) of one pixel
    p.crop(x, y, width, height)  a part, as Pixels (clipped to the image)
    p.rows(first, last)          the bytes of rows first..last-1
    p.black_share()              share of pixels that are pure black (0, 0, 0)
    p.lit_share(level=8)         share of pixels with a channel above level
    p.changed_share(other, tolerance=8)   share of pixels with a channel more than tolerance
                                 away from the same pixel of other (of the same size)
read_pixels(path, size=None)     Pixels of an image file (PNG, BMP, PPM ...) through
                                 ImageMagick's convert; with size=(width, height), resampled to
                                 exactly that size first (a triangle filter)
Grabber(display)                 a connection of its own to the X server; grab(x, y, w, h)
                                 reads that rectangle of the root window (XGetImage) in a few
                                 milliseconds, where a screenshot through ImageMagick takes a
                                 quarter of a second or more (PixelError for a rectangle not
                                 wholly on the screen, or a request the server refused);
                                 close() ends the connection
"""

import ctypes
import ctypes.util
import subprocess


class PixelError(Exception):
    """The pixels could not be read."""


def _plane_or(*planes):
    """The bytes of the planes OR'ed together, computed on whole integers at once."""
    value = 0
    for plane in planes:
        value |= int.from_bytes(plane, "little")
    return value.to_bytes(len(planes[0]), "little")


class Pixels:
    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise PixelError("%d bytes for %dx%d RGB pixels" % (len(data), width, height))
        self.width = width
        self.height = height
        self.data = bytes(data)

    def __eq__(self, other):
        return isinstance(other, Pixels) and (self.width, self.height, self.data) == (
            other.width, other.height, other.data)

    def __hash__(self):
        return hash((self.width, self.height, self.data))

    def at(self, x, y):
        i = (y * self.width + x) * 3
        data = self.data
        return (data[i], data[i + 1], data[i + 2])

    def crop(self, x, y, width, height):
        x, y = max(0, x), max(0, y)
        width, height = min(width, self.width - x), min(height, self.height - y)
        rows = [self.data[((y + row) * self.width + x) * 3:((y + row) * self.width + x + width) * 3]
                for row in range(height)]
        return Pixels(width, height, b"".join(rows))

    def rows(self, first, last):
        return self.data[first * self.width * 3:last * self.width * 3]

    def _count(self):
        return max(self.width * self.height, 1)

    def black_share(self):
        if not self.data:
            return 0.0
        lit = _plane_or(self.data[0::3], self.data[1::3], self.data[2::3])
        return lit.count(0) / float(self._count())

    def lit_share(self, level=8):
        if not self.data:
            return 0.0
        # A channel above level: the channel with the level taken off (floored at 0) is not 0.
        table = bytes(max(0, v - level) for v in range(256))
        lit = _plane_or(*(self.data[k::3].translate(table) for k in range(3)))
        return (len(lit) - lit.count(0)) / float(self._count())

    def changed_share(self, other, tolerance=8):
        if (self.width, self.height) != (other.width, other.height):
            raise PixelError("%dx%d against %dx%d pixels"
                             % (self.width, self.height, other.width, other.height))
        a, b = self.data, other.data
        changed = sum(1 for i in range(0, len(a), 3)
                      if a[i:i + 3] != b[i:i + 3] and
                      max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
                      > tolerance)
        return changed / float(self._count())


def read_pixels(path, size=None):
    resample = ["-filter", "Triangle", "-resize", "%dx%d!" % tuple(size)] if size else []
    try:
        out = subprocess.run(["convert", str(path)] + resample +
                             ["-format", "%w %h\n", "-write", "info:-", "-depth", "8", "rgb:-"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True,
                             timeout=60).stdout
    except (subprocess.SubprocessError, OSError) as error:
        raise PixelError("cannot read %s: %s" % (path, error))
    try:
        size_line, data = out.split(b"\n", 1)
        width, height = (int(v) for v in size_line.split())
    except ValueError:
        raise PixelError("cannot read %s: no size in what convert gave" % path)
    return Pixels(width, height, data)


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


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Grabber:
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
        self.x11.XDisplayWidth.argtypes = self.x11.XDisplayHeight.argtypes = [ctypes.c_void_p,
                                                                              ctypes.c_int]
        # Xlib's own handler ends the process at an error; this one lets the failed request
        # return nothing, which grab reports.
        self._on_error = _ERROR_HANDLER(lambda display, event: 0)
        self.x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        self.x11.XSetErrorHandler.restype = ctypes.c_void_p
        self.x11.XSetErrorHandler(self._on_error)
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise PixelError("cannot open the display %s" % display)
        self.root = self.x11.XDefaultRootWindow(self.display)
        self.size = (self.x11.XDisplayWidth(self.display, 0),
                     self.x11.XDisplayHeight(self.display, 0))

    def grab(self, x, y, width, height):
        if x < 0 or y < 0 or width <= 0 or height <= 0 or x + width > self.size[0] or \
                y + height > self.size[1]:
            raise PixelError("%dx%d+%d+%d is not within the %dx%d screen"
                             % (width, height, x, y, self.size[0], self.size[1]))
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        image = self.x11.XGetImage(self.display, self.root, x, y, width, height, all_planes,
                                   z_pixmap)
        if not image:
            raise PixelError("XGetImage of %dx%d+%d+%d failed" % (width, height, x, y))
        try:
            head = image.contents
            if head.bits_per_pixel != 32 or head.byte_order != 0:
                raise PixelError("a %d-bit image in byte order %d" % (head.bits_per_pixel,
                                                                     head.byte_order))
            raw = ctypes.string_at(head.data, head.bytes_per_line * head.height)
        finally:
            image.contents.destroy_image(ctypes.cast(image, ctypes.c_void_p))
        stride = width * 4
        if len(raw) != stride * height:  # rows padded: take each row's pixels alone
            raw = b"".join(raw[row * len(raw) // height:row * len(raw) // height + stride]
                           for row in range(height))
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]  # B, G, R, unused
        return Pixels(width, height, rgb)

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None
