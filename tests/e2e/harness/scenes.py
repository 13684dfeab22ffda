"""What the demo's screens look like, for the scripts that read them: which screen a frame
shows, where the frame-rate read-out and the turning title model can draw, and the comparison
of two pictures of the same screen (the Windows build's and the Linux build's)."""

import math

from .core import Failure
from .pixels import PixelError

# x0, y0, x1, y1 of the frame-rate read-out's corner of the back buffer.
READOUT = (0, 0, 110, 24)
# The back buffer of the default configuration (800 x 600), the size pictures are compared at.
BACK_BUFFER = (800, 600)
# The largest channel difference at which a pixel two devices drew (resampled to the back
# buffer) still agrees: they rasterise and filter independently, a few levels apart on smooth
# surfaces.
DEVICE_TOLERANCE = 24


def screen_shown(frame):
    """Which of the program's screens a frame of its client area shows, from its bottom right
    quarter: "title" (black background), "scene" (sky and level) or "unclear (...)"."""
    quarter = frame.crop(frame.width // 2, frame.height // 2, frame.width - frame.width // 2,
                         frame.height - frame.height // 2)
    fraction = quarter.black_share()
    if fraction >= 0.5:
        return "title"
    if fraction <= 0.1:
        return "scene"
    return "unclear (%.2f black)" % fraction


def top_lit_share(pixels, rows, level=24):
    """Share of the pixels in the top `rows` rows with a channel above level."""
    return pixels.crop(0, 0, pixels.width, rows).lit_share(level)


def model_vertices(path):
    """(x, y, z) of every vertex of a model in the text format (lines "flags x y z u v bone")."""
    vertices = []
    for line in path.read_text().splitlines():
        fields = line.split()
        if len(fields) == 7 and fields[0].isdigit():
            vertices.append(tuple(float(f) for f in fields[1:4]))
    return vertices


def title_model_region(path, width, height, margin=3, steps=180, back_buffer=BACK_BUFFER):
    """x0, y0, x1, y1 on screen of all the title model can cover in a whole turn.

    The title screen looks from (0, 2.5, 5) at (0, 1, 0) with the camera's projection (a
    quarter-turn field of view over the back buffer) and spins the model about the y axis, so
    each vertex sweeps a circle of radius hypot(x, z) at its height. The back buffer is then
    presented scaled into the client area (width x height); the margin covers the scaling's
    filtering and the anti-aliased edges (and the 180 sampled angles, which miss a circle's
    extreme by under 0.02 % of its radius).
    """
    eye, at = (0.0, 2.5, 5.0), (0.0, 1.0, 0.0)
    fz = [a - e for a, e in zip(at, eye)]
    n = math.sqrt(sum(c * c for c in fz))
    fz = [c / n for c in fz]
    fx = [fz[2], 0.0, -fz[0]]  # up x forward, up = (0, 1, 0)
    n = math.sqrt(sum(c * c for c in fx))
    fx = [c / n for c in fx]
    fy = [fz[1] * fx[2] - fz[2] * fx[1], fz[2] * fx[0] - fz[0] * fx[2],
          fz[0] * fx[1] - fz[1] * fx[0]]
    y_scale = 1.0 / math.tan(0.7853982 / 2.0)
    x_scale = y_scale / (back_buffer[0] / float(back_buffer[1]))
    circles = {(round(math.hypot(x, z), 3), round(y, 3)) for x, y, z in model_vertices(path)}
    if not circles:
        raise Failure("no vertices in %s" % path)
    turn = [(math.cos(2 * math.pi * i / steps), math.sin(2 * math.pi * i / steps))
            for i in range(steps)]
    x0 = y0 = float("inf")
    x1 = y1 = float("-inf")
    for radius, level in circles:
        for c, s in turn:
            p = (radius * c - eye[0], level - eye[1], radius * s - eye[2])
            depth = sum(a * b for a, b in zip(p, fz))
            sx = (1.0 + x_scale * sum(a * b for a, b in zip(p, fx)) / depth) * width / 2.0
            sy = (1.0 - y_scale * sum(a * b for a, b in zip(p, fy)) / depth) * height / 2.0
            x0, x1, y0, y1 = min(x0, sx), max(x1, sx), min(y0, sy), max(y1, sy)
    return (max(0, int(math.floor(x0)) - margin), max(0, int(math.floor(y0)) - margin),
            min(width, int(math.ceil(x1)) + margin), min(height, int(math.ceil(y1)) + margin))


def back_buffer_shot(q, name, size=BACK_BUFFER):
    """A screenshot of the client area (kept as NAME.png) resampled to the back buffer it was
    drawn into: the client areas of two builds differ by their frames, the back buffers not."""
    try:
        pixels = q.pixels(name, size)
    except PixelError as error:
        raise Failure(str(error))
    if (pixels.width, pixels.height) != tuple(size):
        raise Failure("resampled %s is %dx%d" % (name, pixels.width, pixels.height))
    return pixels


def inside(box, x, y):
    return box[0] <= x < box[2] and box[1] <= y < box[3]


def agreement(a, b, tolerance, masks=()):
    """(share of the compared pixels agreeing within tolerance on every channel, pixels
    compared, largest difference) of two pictures of one size, outside the masks (x0, y0, x1,
    y1)."""
    if (a.width, a.height) != (b.width, b.height):
        raise Failure("%dx%d against %dx%d pixels" % (a.width, a.height, b.width, b.height))
    compared = agreeing = worst = 0
    da, db = a.data, b.data
    for y in range(a.height):
        for x in range(a.width):
            if masks and any(inside(m, x, y) for m in masks):
                continue
            i = 3 * (y * a.width + x)
            d = max(abs(da[i] - db[i]), abs(da[i + 1] - db[i + 1]), abs(da[i + 2] - db[i + 2]))
            worst = max(worst, d)
            compared += 1
            agreeing += d <= tolerance
    return agreeing / float(max(compared, 1)), compared, worst
