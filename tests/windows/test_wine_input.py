#!/usr/bin/env python3
"""Enter, Escape, W and the mouse on the Windows build under Wine (real DirectInput 8 there)
and on the Linux build, the same steps on each: Enter enters the scene, W pushes the camera
forward, the mouse turns it, Escape goes back to the title and Escape there quits. Both runs
must log the same lines, and each step must move the Windows view the way it moves the Linux
one. After W the Windows screen is nearer the Linux screen of the same step than the Linux screen
of the step before. The turn is compared by its direction: how far a push or a turn carries the
camera depends on the frame rate (the camera's motion dies away by a fixed share each frame, and
the Windows build under Wine runs at its own rate), but both views must slide the same way.
"""
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "e2e"))
import harness  # noqa: E402

TIMEOUT = 60


def agreement(a, b):
    """Share of pixels whose channels all lie within the screen test's tolerance."""
    return harness.agreement(a, b, harness.DEVICE_TOLERANCE)[0]


def luminance(pixels):
    data = pixels.data
    return [data[i] + data[i + 1] + data[i + 2] for i in range(0, len(data), 3)]


def horizontal_shift(before, after, widest=350, step=4):
    """How far the middle of `before` lies sideways in `after`, in pixels (negative: the view
    slid left): the offset where a patch of the one best matches the other."""
    width = harness.BACK_BUFFER[0]
    a, b = luminance(before), luminance(after)
    samples = [(x, y) for y in range(200, 400, step) for x in range(300, 500, step)]
    best, best_cost = 0, None
    for shift in range(-widest, widest + 1, 2):
        if not (0 <= 300 + shift and 500 + shift <= width):
            continue
        cost = sum(abs(a[y * width + x] - b[y * width + x + shift]) for x, y in samples)
        if best_cost is None or cost < best_cost:
            best, best_cost = shift, cost
    return best


def until(h, q, key, predicate, tag, what):
    """Taps the key (shorter than a tick, so it acts once) until the screen shows `what`."""
    for _ in range(10):
        q.tap(key, 0.05)
        time.sleep(1.0)
        pixels = harness.back_buffer_shot(q, tag)
        if predicate(pixels):
            return pixels
    h.fail("%s did not lead to %s" % (key, what))


def in_scene(pixels):
    return harness.top_lit_share(pixels, 100) > 0.5


def run(h, run_dir, tag):
    with h.program(run_dir) as q:
        q.config(showfps=0)
        # The pointer to where the middle of the window will be, before the program can see it
        # move: Wine's DirectInput mouse (non-exclusive, as the program asks) follows the
        # pointer, which stops at the screen's edge.
        h.move_pointer(400, 310)
        q.start()
        q.wait_window(timeout=TIMEOUT)
        q.wait_engine(timeout=TIMEOUT)
        q.focus()
        time.sleep(1.0)
        h.check(not in_scene(harness.back_buffer_shot(q, tag + "-title")), tag + ": the title first")
        start = until(h, q, "Return", in_scene, tag + "-start", "the scene")
        time.sleep(1.0)
        start = harness.back_buffer_shot(q, tag + "-start")
        q.hold("w", 0.6)
        time.sleep(2.0)  # the push dies away
        forward = harness.back_buffer_shot(q, tag + "-forward")
        # Small steps, each read on a tick of its own: a DirectInput mouse sums what it is sent
        # between reads, but Wine's recentres the pointer after each read. Small, too: the
        # slower a build's frames, the further the same motion turns it, and the slide must stay
        # within what horizontal_shift searches on a busy two-core machine as on an idle one.
        for _ in range(10):
            q.mouse_move_relative(2, 0)
            time.sleep(0.05)
        time.sleep(2.0)
        turned = harness.back_buffer_shot(q, tag + "-turned")
        until(h, q, "Escape", lambda p: not in_scene(p), tag + "-back", "the title")
        # Held past a tick, which a short tap under load can fall between.
        q.hold("Escape", 0.3)
        h.check_equal(q.wait_exit(timeout=TIMEOUT), 0, tag + ": exit code")
        h.check(agreement(start, forward) < 0.9, tag + ": W moved the view")
        h.check(agreement(forward, turned) < 0.9, tag + ": the mouse turned the view")
        return start, forward, turned, q.log()


def test_keys_and_mouse_act_as_on_linux(h):
    windows_dir = harness.windows_run_dir()
    if windows_dir is None:
        h.fail("no Windows build (tools/build-windows.sh, or set QUORVANE_WINDOWS_RUN_DIR)")
    linux = run(h, None, "linux")
    windows = run(h, windows_dir, "windows")
    h.check_equal(windows[3], linux[3], "the Windows log against the Linux one")
    # The pointer starts in the middle of the window on both, so the same motion turns both
    # cameras alike (at the screen's edge they would part: Wine's mouse stops with the pointer).
    same_step = agreement(windows[1], linux[1])
    step_before = agreement(windows[1], linux[0])
    print("  after W: Windows agrees with Linux on %.1f %% of the pixels (%.1f %% with Linux's "
          "step before)" % (100 * same_step, 100 * step_before), flush=True)
    h.check(same_step > step_before, "after W: the Windows view moved as the Linux one")
    slid = {name: horizontal_shift(run[1], run[2]) for name, run in (("linux", linux),
                                                                    ("windows", windows))}
    print("  the turn slid the Linux view by %d pixels, the Windows view by %d" %
          (slid["linux"], slid["windows"]), flush=True)
    h.check(slid["linux"] <= -8 and slid["windows"] <= -8,
            "the turn to the right slid both views to the left")


harness.main(test_keys_and_mouse_act_as_on_linux)
