#!/usr/bin/env python3
"""The two scenes on the demo assets: the turning title model and its two overlay images, the
main scene with its sky, level, light and billboards, the free-look camera, the frame-rate
read-out, and the way back out; and start-up failing on a missing image.

Pixels are read straight from the X server (harness grab); screenshots of the client area are
kept at each stage for a person to look at. What an input did is read once the program has
drawn it (harness press_until, wait_frame), not after a fixed pause.
"""
import math
import time

import harness

READOUT = harness.READOUT  # x0, y0, x1, y1 of the frame-rate text's corner.
inside = harness.inside


def shot(q, name=None):
    """The client area as the screen shows it now; with a name, also a screenshot kept."""
    if name:
        q.screenshot(name)
    return q.grab()


def title_shown(image, escape, back_buffer=(800, 600)):
    """The title screen's lower overlay is on the screen."""
    pixels = opaque_overlay_pixels(image, escape, 0, 128, back_buffer)
    return sum(close(image.at(x, y), p, 16) for (x, y), p in pixels.items()) > 0.9 * len(pixels)


def wait_title(h, q, escape, back_buffer=(800, 600)):
    """Waits for the title screen's first frames: loading takes longer on a busy machine."""
    h.wait_until(lambda: title_shown(shot(q), escape, back_buffer), 60, "the title screen")


def enter_scene(h, q, escape, back_buffer=(800, 600)):
    """Waits for the title screen, then presses Enter until its overlays are gone."""
    wait_title(h, q, escape, back_buffer)
    q.press_until("Return", 0.25,
                  lambda f: f is not None and not title_shown(f, escape, back_buffer),
                  "the main scene")


def settled(h, q):
    """The view once two frames in a row show its lower half alike: a push has died away."""
    def still():
        before = q.wait_frame()
        after = q.wait_frame()
        lower = before.crop(0, before.height // 2, before.width, before.height // 2)
        return after.crop(0, after.height // 2, after.width, after.height // 2).changed_share(
            lower) < 0.001 and after
    return h.wait_until(still, 60, "the view to settle")


def close(a, b, tolerance=3):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def uniform(image, x, y):
    """True when the pixel's 3x3 neighbourhood is one colour: safe to compare after scaling."""
    if not (0 < x < image.width - 1 and 0 < y < image.height - 1):
        return False
    centre = image.at(x, y)
    return all(close(image.at(x + dx, y + dy), centre, 6)
               for dx in (-1, 0, 1) for dy in (-1, 0, 1))


def opaque_overlay_pixels(shot, image, left, top, back_buffer):
    """Screen positions where the image's uniform non-black pixels must show, with the colour.

    The client area is smaller than the back buffer (the window's outer size is the configured
    resolution), so the presented frame is scaled into it.
    """
    fx = back_buffer[0] / float(shot.width)
    fy = back_buffer[1] / float(shot.height)
    found = {}
    for y in range(1, image.height - 1, 2):
        for x in range(1, image.width - 1, 2):
            pixel = image.at(x, y)
            if pixel == (0, 0, 0) or not uniform(image, x, y):
                continue
            sx, sy = int((left + x + 0.5) / fx), int((top + y + 0.5) / fy)
            if sx < shot.width and sy < shot.height and not inside(READOUT, sx, sy):
                found[(sx, sy)] = pixel
    return found


def check_overlay(h, shot, image, left, top, name, back_buffer=(800, 600)):
    """The image's non-black pixels appear unchanged with its top-left corner at (left, top)."""
    pixels = opaque_overlay_pixels(shot, image, left, top, back_buffer)
    matched = sum(1 for (x, y), p in pixels.items() if close(shot.at(x, y), p, 16))
    h.check(len(pixels) > 100, "%s has visible pixels to compare (%d)" % (name, len(pixels)))
    h.check(matched >= len(pixels) * 0.95,
            "%s at (%d, %d): %d of %d pixels match" % (name, left, top, matched, len(pixels)))
    return pixels


def readout_ink(shot):
    """Pixels of the half-transparent white text: grey over black, or brightened overlay."""
    x0, y0, x1, y1 = READOUT
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if min(shot.at(x, y)) >= 96)


def test_scenes_from_title_to_quit(h):
    with h.program() as q:
        q.config(width=800, height=600, showfps=1)
        q.start()
        q.wait_window()
        q.focus()
        escape = harness.read_pixels(q.workdir / "data" / "textures" / "escape.bmp")
        wait_title(h, q, escape)
        time.sleep(1.5)

        # Title screen: the model turns, the overlays stand still, the read-out ticks.
        q.screenshot("title-1")
        first = q.grab()
        time.sleep(1.0)
        second = q.wait_frame(since=first)
        q.screenshot("title-2")
        entry = harness.read_pixels(q.workdir / "data" / "textures" / "view the entry.bmp")
        overlay = {}
        for shot in (first, second):
            overlay.update(check_overlay(h, shot, entry, 0, 0, "view the entry.bmp"))
            overlay.update(check_overlay(h, shot, escape, 0, 128, "escape.bmp"))

        # The model's region: everywhere it can be drawn in a whole turn, from its vertices
        # (below); the overlays' opaque pixels inside it must not change either.
        model = harness.title_model_region(q.workdir / "data" / "objects" / "qvn" / "qvn.txt",
                                   first.width, first.height)
        moved = stray = 0
        for y in range(first.height):
            for x in range(first.width):
                if close(first.at(x, y), second.at(x, y), 8) or inside(READOUT, x, y):
                    continue
                if inside(model, x, y) and (x, y) not in overlay:
                    moved += 1
                else:
                    stray += 1
                    if stray <= 10:
                        print("  changed outside the model's region %r: (%d, %d) %r -> %r"
                              % (model, x, y, first.at(x, y), second.at(x, y)), flush=True)
        h.check(moved > 500, "the title model turned between the shots (%d pixels)" % moved)
        h.check_equal(stray, 0, "pixels changed outside the model and the read-out")

        # The read-out: present, and refreshed about once a second.
        h.check(readout_ink(second) > 20, "the read-out is drawn in the top-left corner")
        # A refresh that shows the same rate as before changes nothing on the screen, which
        # slow frames on a busy machine make likelier: the watch goes on (up to 12 s) until two
        # changes are seen.
        crops, started = [], time.monotonic()
        changes = []
        while time.monotonic() - started < 3.6 or (len(changes) < 2 and
                                                   time.monotonic() - started < 12):
            corner = q.grab().crop(READOUT[0], READOUT[1], READOUT[2] - READOUT[0],
                                   READOUT[3] - READOUT[1])
            crops.append((time.monotonic() - started, corner.data))
            if len(crops) > 1 and crops[-1][1] != crops[-2][1]:
                changes.append(crops[-1][0])
            time.sleep(0.05)
        span = time.monotonic() - started
        h.check(1 <= len(changes) <= 5 * span / 3.6,
                "the read-out changed %d times in %.1f s" % (len(changes), span))
        gaps = [b - a for a, b in zip(changes, changes[1:])]
        h.check(all(g > 0.6 for g in gaps), "changes about a second apart: %r" % gaps)

        # The main scene.
        # A slow frame can miss a short press (see the Escape taps below): press again until
        # the title's overlays are gone.
        enter_scene(h, q, escape)
        time.sleep(1.0)
        scene = settled(h, q)
        q.screenshot("scene-start")
        top = [scene.at(x, y) for y in range(40, scene.height // 3, 7)
               for x in range(0, scene.width, 7)]
        bottom = [scene.at(x, y) for y in range(scene.height * 2 // 3, scene.height, 7)
                  for x in range(0, scene.width, 7)]
        h.check(len(set(top)) > 20 and top.count((0, 0, 128)) < len(top) // 2,
                "a sky fills the top of the main scene")
        h.check(len(set(bottom)) > 20, "the level fills the bottom of the main scene")
        # The great brazier stands where the entry view looks, on the terrace before the
        # gate (0, 1.2, 15): its fire burns left of the middle, above the horizon.
        fx, fy = scene.width / 800.0, scene.height / 600.0
        fire = sum(1 for y in range(int(150 * fy), int(280 * fy))
                   for x in range(int(250 * fx), int(360 * fx))
                   if scene.at(x, y)[0] > 200 and 90 < scene.at(x, y)[1] < 235 and
                   scene.at(x, y)[2] < scene.at(x, y)[1] * 0.75)
        h.check(fire > 150, "the great brazier's fire is in the entry view (%d pixels)" % fire)

        # Back off to see the light and the billboards at the origin from the front. The
        # camera's travel per second depends on the frame rate (its push dies away frame by
        # frame), so S is held in steps until the glow is in view, as a person would.
        def glow(image):
            return sum(1 for y in range(0, image.height, 2) for x in range(0, image.width, 2)
                       if image.at(x, y)[0] > 150 and
                       50 < image.at(x, y)[1] < image.at(x, y)[0] * 0.85 and
                       image.at(x, y)[2] < image.at(x, y)[1] * 0.8)
        # The great brazier's fire is orange too: the glow at the origin makes it far more.
        wanted = max(50, 3 * glow(scene))
        for step in range(12):
            q.hold("s", 0.3)
            back = settled(h, q)
            orange = glow(back)
            if orange > wanted:
                break
        print("  the glow in view after %d steps back" % (step + 1), flush=True)
        q.screenshot("scene-backed-off")
        h.check(back.changed_share(scene) > 0.05, "holding S moved the view")
        h.check(orange > wanted, "the orange glow near the origin is in view (%d samples, "
                "%d wanted)" % (orange, wanted))

        q.hold("w", 1.0)
        forward = settled(h, q)
        q.screenshot("scene-forward")
        h.check(forward.changed_share(back) > 0.05, "holding W moved the view")
        for _ in range(10):
            q.mouse_move_relative(30, 0)
            time.sleep(0.03)
        # The next input tick reads the motion; then the turn dies away.
        try:
            h.wait_until(lambda: q.wait_frame().changed_share(forward) > 0.05, 30,
                         "the mouse to turn the view")
        except harness.Failure:
            pass  # the check below says so
        turned = settled(h, q)
        q.screenshot("scene-turned")
        h.check(turned.changed_share(forward) > 0.05, "moving the mouse turned the view")
        h.check(readout_ink(turned) > 20, "the read-out is drawn over the main scene")

        # Escape goes back to the title screen, a second Escape ends the program.
        # Keys act on every 30 Hz tick they are down for, so a press shorter than a tick is
        # seen once or not at all: tap until the title screen is back. The tap is one xdotool
        # run; a keydown and a keyup of their own can be spread over two ticks under load.
        _, title = q.press_until("Escape", 0.01,
                                 lambda f: f is None or title_shown(f, escape),
                                 "the title screen", tries=20)
        q.screenshot("title-again")
        h.check(title is not None and q.running(), "Escape returned to the title screen")
        q.hold("Escape", 0.25)
        h.check_equal(q.wait_exit(), 0, "exit code")

        lines = q.log_lines()
        expected = [
            b"----- Logfile Created -----\n",
            b"MAIN - engine.ReadConfigurationFile() successful.\n",
            b"ENG - timer.InitTimer() was successful.\n",
            b"ENG - d3d.D3DInitialize() was successful.\n",
            b"ENG - InitializeDirectInput was successful.\n",
            b"ENG - model loaded.\n",
            b"ENG - level loaded.\n",
            b"ENG - skybox loaded.\n",
            b"ENG - cloudbox loaded.\n",
            b"ENG - sprite created.\n",
            b"ENG - sprite created.\n",
            b"ENG - billboard created.\n",
            b"ENG - billboard created.\n",
            b"MAIN - engine.Initialize() successful.\n",
            b"ENG - GameState set to Quit by InputHandler.  Now quitting...\n",
            b"ENG - Gamestate Set to Quit in main loop.  Quiting program... \n",
            b"----- Program Successful -----\n",
        ]
        h.check_equal(lines[:1], expected[:1], "the first log line")
        h.check_equal(lines[-1:], expected[-1:], "the last log line")
        found = [line for line in lines if line in expected]
        h.check_equal(b"".join(found), b"".join(expected), "the engine's lines, in order")
        h.check(not any(b"fail" in line.lower() for line in lines), "no failure in the log")


def overlay_ink_box(image, left, top, back_buffer, shot_size):
    """x0, y0, x1, y1 on screen of the image's non-black pixels drawn at (left, top)."""
    xs = [x for y in range(image.height) for x in range(image.width) if image.at(x, y) != (0, 0, 0)]
    ys = [y for y in range(image.height) for x in range(image.width) if image.at(x, y) != (0, 0, 0)]
    fx = shot_size[0] / float(back_buffer[0])
    fy = shot_size[1] / float(back_buffer[1])
    return (int((left + min(xs)) * fx), int((top + min(ys)) * fy),
            int(math.ceil((left + max(xs) + 1) * fx)), int(math.ceil((top + max(ys) + 1) * fy)))


def test_title_reads_whole_at_640x480_through_a_whole_turn(h):
    """On the smallest screen both lines read to their end, clear of the right edge, and the
    turning model keeps below them for a whole turn (about 6.3 s)."""
    back_buffer = (640, 480)
    with h.program() as q:
        q.config(width=back_buffer[0], height=back_buffer[1], showfps=0)
        q.start()
        q.wait_window()
        q.focus()
        entry = harness.read_pixels(q.workdir / "data" / "textures" / "view the entry.bmp")
        escape = harness.read_pixels(q.workdir / "data" / "textures" / "escape.bmp")
        wait_title(h, q, escape, back_buffer)

        first = shot(q, "title-640-first")
        size = (first.width, first.height)
        check_overlay(h, first, entry, 0, 0, "view the entry.bmp", back_buffer)
        check_overlay(h, first, escape, 0, 128, "escape.bmp", back_buffer)
        boxes = [overlay_ink_box(entry, 0, 0, back_buffer, size),
                 overlay_ink_box(escape, 0, 128, back_buffer, size)]
        for box in boxes:
            h.check(box[2] < size[0] - 12,
                    "the lettering ends at column %d, clear of the right edge at %d"
                    % (box[2], size[0]))
        # The overlays' lettering and everything the model may cover, apart.
        model = harness.title_model_region(q.workdir / "data" / "objects" / "qvn" / "qvn.txt",
                                   size[0], size[1], back_buffer=back_buffer)
        lettering = (0, 0, max(b[2] for b in boxes), max(b[3] for b in boxes))
        h.check(model[1] > lettering[3] + 4, "the model's region %r lies below the lettering %r"
                % (model, lettering))

        # Shots over a whole turn: every lit pixel below the lettering is the model's and lies
        # in its region; the rows of the lettering stay as the overlays alone make them.
        ink_rows = range(0, min(lettering[3] + 2, size[1]))
        ink_width = min(lettering[2] + 2, size[0])
        reference = q.grab().data
        seen = [size[0], size[1], 0, 0]
        # A turn takes 6.3 s; on a busy machine the shots come slower, so take at least ten.
        started, count = time.monotonic(), 0
        while (time.monotonic() - started < 6.6 or count < 10) and \
                time.monotonic() - started < 60:
            frame = q.grab()
            width, height, pixels = frame.width, frame.height, frame.data
            count += 1
            if (width, height) != size:
                h.fail("the client area changed size to %dx%d" % (width, height))
            outside = changed = 0
            for y in range(lettering[3] + 3, height):
                row = pixels[y * width * 3:(y + 1) * width * 3]
                if max(row) < 24:
                    continue
                lit = [x for x in range(width) if max(row[x * 3:x * 3 + 3]) >= 24]
                seen = [min(seen[0], lit[0]), min(seen[1], y), max(seen[2], lit[-1]),
                        max(seen[3], y)]
                outside += sum(1 for x in lit if not inside(model, x, y))
            for y in ink_rows:
                at = y * width * 3
                row, before = pixels[at:at + ink_width * 3], reference[at:at + ink_width * 3]
                if row != before:
                    changed += sum(1 for i in range(ink_width)
                                   if not close(row[i * 3:i * 3 + 3], before[i * 3:i * 3 + 3], 8))
            h.check(outside == 0, "shot %d: %d lit pixels outside the model's region %r"
                    % (count, outside, model))
            h.check(changed == 0, "shot %d: %d pixels of the lettering changed" % (count, changed))
        h.check(count >= 10, "%d shots over the turn" % count)
        # The turn swept most of its region: the region is the model's, not a loose bound.
        h.check(seen[0] < model[0] + 0.1 * (model[2] - model[0]) and
                seen[2] > model[2] - 0.1 * (model[2] - model[0]) and
                seen[1] < model[1] + 0.2 * (model[3] - model[1]),
                "the model swept %r of its region %r" % (seen, model))
        q.hold("Escape", 0.25)
        h.check_equal(q.wait_exit(), 0, "exit code")


def test_outside_the_walls_the_land_reaches_the_horizon(h):
    """Backing out through the south wall: below the horizon there is land, not sky."""
    with h.program() as q:
        q.config(width=800, height=600, showfps=0)
        q.start()
        q.wait_window()
        q.focus()
        enter_scene(h, q, harness.read_pixels(q.workdir / "data" / "textures" / "escape.bmp"))
        # The camera's travel per second depends on the frame rate, so S is held in steps
        # until the view has left the courtyard, whose bluish floor fills the lower quarter
        # until then, and has backed far enough from the wall for the sky to show above it:
        # just past the wall (21 units), its bricks fill the view and prove nothing. All of
        # it well short of the hills (124).
        def skyish_share(pixels, width, rows):
            skyish = total = 0
            for y in rows:
                for x in range(0, width, 3):
                    i = (y * width + x) * 3
                    r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
                    total += 1
                    skyish += 1 if b > max(r, g) + 6 else 0
            return skyish, total

        for step in range(30):
            q.hold("s", 1.5)
            time.sleep(0.5)
            outside = q.pixels("outside-south")
            width, height, pixels = outside.width, outside.height, outside.data
            # The camera looks level, so the horizon is the middle row: the lower quarter is
            # land, grass and the wall's foot, never the sky's blues and purples; the upper
            # quarter is sky once the wall no longer fills the view.
            skyish, total = skyish_share(pixels, width, range(height * 3 // 4, height, 3))
            above, above_total = skyish_share(pixels, width, range(0, height // 4, 3))
            if skyish < total * 0.02 and above > above_total * 0.25:
                print("  outside after %d steps" % (step + 1))
                break
        h.check(above > above_total * 0.25, "the wall still fills the view: %d of %d samples "
                "above the horizon look like sky" % (above, above_total))
        h.check(skyish < total * 0.02, "%d of %d samples below the horizon look like sky"
                % (skyish, total))
        lit = sum(1 for i in range(0, len(pixels), 3 * 97) if max(pixels[i:i + 3]) > 12)
        h.check(lit > len(pixels) // (3 * 97) * 0.9, "the view is not black")
        q.close_window()
        h.check_equal(q.wait_exit(), 0, "exit code")


def test_missing_image_fails_start_up(h):
    cases = [
        ("view the entry.bmp", [b"ENG - billboard created.\n"],
         [b"ENG - cloudbox loaded.\n", b"ENG - sprite not created.\n",
          b"MAIN - engine.Initialize() failed.\n"]),
        ("escape.bmp", [b"ENG - billboard created.\n"],
         [b"ENG - sprite created.\n", b"ENG - sprite not created.\n",
          b"MAIN - engine.Initialize() failed.\n"]),
        ("particle.bmp", [b"ENG - billboard created.\n"],
         [b"ENG - sprite created.\n", b"BILL - failed to load billboard texture.\n",
          b"ENG - billboard not created.\n", b"MAIN - engine.Initialize() failed.\n"]),
        ("flame.bmp", [],
         [b"ENG - billboard created.\n", b"BILL - failed to load billboard texture.\n",
          b"ENG - billboard not created.\n", b"MAIN - engine.Initialize() failed.\n"]),
    ]
    for image, absent, tail in cases:
        with h.program() as q:
            q.config(width=640, height=480)
            q.remove("data/textures/" + image)
            q.start()
            box = q.wait_message_box("Error")
            h.check_equal(box.text, "Failed to initialize program!", "the box for " + image)
            q.dismiss(box)
            h.check_equal(q.wait_exit(), 0, "exit code without " + image)
            lines = q.log_lines()
            # The engine's destruction still logs its shutdown lines after these.
            joined = b"".join(lines)
            h.check(b"".join(tail) in joined, "log without %s holds, in a row:\n%s\ngot:\n%s"
                    % (image, b"".join(tail).decode(), joined.decode(errors="replace")))
            for line in absent:
                h.check(line not in lines, "%r is not logged without %s" % (line, image))


if __name__ == "__main__":
    harness.main(test_scenes_from_title_to_quit,
                 test_title_reads_whole_at_640x480_through_a_whole_turn,
                 test_outside_the_walls_the_land_reaches_the_horizon,
                 test_missing_image_fails_start_up)
