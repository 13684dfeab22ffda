#!/usr/bin/env python3
"""The browser build (tools/build-web.sh) in headless Chromium beside the Linux build under
Xvfb, driven alike: the same logs byte for byte, the same title and scene within the tolerance
the Windows comparison uses, W held in the scene moving the camera and the pointer moved over
the canvas turning the view, a failed start-up showing its box in the page and ending the run
as on Linux, and the page's "Download the log" saving the log and letting its blob URL go.

As in the Windows comparison, what depends on the clock is taken out: the cloud box is an empty
model on both (the page is handed the file before the program starts), the title model's turn
and the frame-rate read-out are masked. The page's canvas is the back buffer's size with no
frame around it, so its screenshot is compared as it is; the Linux one is resampled from its
client area as there.

Exits 77 (skipped) without Chromium, python3-websocket or a staged browser build.
"""
import pathlib
import shutil
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "e2e"))
import harness  # noqa: E402

TOLERANCE = harness.DEVICE_TOLERANCE
AGREEING = {"title": 0.98, "scene": 0.90}
EMPTY_MODEL = "// MilkShape 3D ASCII\n\nFrames: 30\nFrame: 1\n\nMeshes: 0\n\nMaterials: 0\n"
CLOUD_BOX = "data/objects/cloud box/cloud box.txt"
TITLE_MODEL = "data/objects/qvn/qvn.txt"
TIMEOUT = 60
# DirectInput's keyboard reports the keys' state when it is read, once a frame: a key released
# before the next read was never down for the program. Software rendering in a loaded browser
# can take longer than a short tap for a frame, so the page's keys are held well past one.
HOLD = 0.3
# W held for ten 30 Hz ticks and more, and several page frames, walks the camera forward.
WALK = 0.4
# Where the pointer starts over the canvas, and the steps it then takes to the right.
POINTER_AT = (400, 300)
POINTER_STEPS = [(400 + 20 * step, 300) for step in range(1, 9)]


def linux_run(h):
    """(title, scene, log) of the Linux build: Return into the scene, Escape, Escape."""
    with h.program() as q:
        q.config()
        (q.workdir / CLOUD_BOX).write_text(EMPTY_MODEL)
        q.start()
        q.wait_window(timeout=TIMEOUT)
        q.wait_engine(timeout=TIMEOUT)
        q.focus()
        time.sleep(1.5)
        title = harness.back_buffer_shot(q, "linux-title")
        for _ in range(10):
            q.tap("Return", 0.05)
            time.sleep(1.0)
            scene = harness.back_buffer_shot(q, "linux-scene")
            if harness.top_lit_share(scene, 100) > 0.5:
                break
        else:
            h.fail("linux: Return did not enter the scene")
        time.sleep(1.0)
        scene = harness.back_buffer_shot(q, "linux-scene")
        q.tap("Escape", 0.05)
        time.sleep(1.0)
        q.tap("Escape", 0.05)
        h.check_equal(q.wait_exit(timeout=TIMEOUT), 0, "linux: exit code")
        return title, scene, q.log()


def page_shot(h, page, name):
    try:
        return harness.read_pixels(page.shot(name))
    except harness.PixelError as error:
        h.fail(str(error))


def bottom_half(shot):
    """The level's part of the view: the clouds above turn by the clock."""
    return shot.crop(0, shot.height // 2, shot.width, shot.height - shot.height // 2)


def over_ticks(page, frames=3, seconds=0.2):
    """Returns once the page has shown `frames` frames and `seconds` have gone by: the camera
    moves only on 30 Hz ticks, so frames between two ticks show it alike, moving or not."""
    first, since = page.frames(), time.monotonic()
    while page.frames() < first + frames or time.monotonic() - since < seconds:
        if page.exit_code() is not None:
            break
        time.sleep(0.02)


def settle(h, page, name):
    """The lower half of a view that stands still over several ticks."""
    def settled():
        before = bottom_half(page_shot(h, page, name))
        over_ticks(page)
        after = bottom_half(page_shot(h, page, name))
        return after if after.changed_share(before) < 0.001 else None
    return h.wait_until(settled, 30, "the page's view to settle")


def changes_from(h, page, still, name):
    """A predicate: the lower half of the canvas now differs from `still` (its shot kept)."""
    return lambda: bottom_half(page_shot(h, page, name)).changed_share(still) > 0.05


def walk_and_turn(h, page):
    """In the scene: W held moves the camera, then the pointer moved over the canvas turns the
    view, each from a view standing still."""
    page.move_pointer(*POINTER_AT)
    still = settle(h, page, "web-still")
    page.key("w", WALK)
    h.wait_until(changes_from(h, page, still, "web-walked"), 30, "web: W to move the camera")
    still = settle(h, page, "web-walked-still")
    for x, y in POINTER_STEPS:
        page.move_pointer(x, y)
    h.wait_until(changes_from(h, page, still, "web-turned"), 30,
                 "web: the mouse to turn the view")


def web_run(h, host):
    """The same of the page."""
    with host.page({CLOUD_BOX: EMPTY_MODEL}, h.artifacts) as page:
        page.wait_log(harness.INIT_DONE, timeout=TIMEOUT)
        time.sleep(1.5)
        title = page_shot(h, page, "web-title")
        for _ in range(10):
            page.key("Return", HOLD)
            time.sleep(1.0)
            scene = page_shot(h, page, "web-scene")
            if harness.top_lit_share(scene, 100) > 0.5:
                break
        else:
            h.fail("web: Return did not enter the scene")
        time.sleep(1.0)
        scene = page_shot(h, page, "web-scene")
        walk_and_turn(h, page)
        # Escape back to the title, Escape to the end, as on Linux.
        page.key("Escape", HOLD)
        time.sleep(1.0)
        page.key("Escape", HOLD)
        h.check_equal(page.wait_exit(timeout=TIMEOUT), "0", "web: exit code")
        return title, scene, page.log()


def compare(h, name, linux, web, masks):
    share, compared, worst = harness.agreement(linux, web, TOLERANCE, masks)
    print("  %s: %.2f %% of %d compared pixels agree within %d (largest difference %d)"
          % (name, 100.0 * share, compared, TOLERANCE, worst), flush=True)
    h.check(share >= AGREEING[name], "%s: %.4f of the pixels agree, want %.2f"
            % (name, share, AGREEING[name]))


def test_the_page_runs_the_demo_as_linux_does(h):
    host = harness.BrowserHost(harness.web_run_dir())
    linux_title, linux_scene, linux_log = linux_run(h)
    web_title, web_scene, web_log = web_run(h, host)
    # Start-up, the scene's entry and exit, and shutdown: every line the same.
    h.check(linux_log.endswith(harness.LOG_SUCCESSFUL), "linux: the log ends as a run ends")
    h.check_equal(web_log, linux_log, "the page's log against the Linux one")
    for tag, title, scene in (("linux", linux_title, linux_scene),
                              ("web", web_title, web_scene)):
        h.check(0.02 < harness.top_lit_share(title, 200) < 0.6, tag + ": the title overlays show")
        h.check(harness.top_lit_share(scene, 600) > 0.9, tag + ": the scene fills the screen")
    model = harness.default_run_dir() / TITLE_MODEL
    region = harness.title_model_region(model, *harness.BACK_BUFFER)
    compare(h, "title", linux_title, web_title, [harness.READOUT, region])
    compare(h, "scene", linux_scene, web_scene, [harness.READOUT])


def test_a_failed_start_up_shows_its_box_in_the_page(h):
    host = harness.BrowserHost(harness.web_run_dir())
    with h.program() as q:
        (q.workdir / TITLE_MODEL).unlink()
        q.start()
        box = q.wait_message_box("Error", timeout=TIMEOUT)
        q.dismiss(box)
        h.check_equal(q.wait_exit(timeout=TIMEOUT), 0, "linux: exit code")
        linux_log, linux_text = q.log(), box.text
    with host.page({TITLE_MODEL: None}, h.artifacts) as page:
        deadline = time.monotonic() + TIMEOUT
        while page.box() is None:
            if time.monotonic() > deadline:
                h.fail("the page shows no box")
            time.sleep(0.05)
        shot = page_shot(h, page, "web-box")
        h.check_equal(page.box(), ("Error", linux_text), "the page's box")
        h.check_equal(page.exit_code(), None, "the program waits on its box")
        h.check(shot.lit_share() > 0.05, "the box is drawn over the page")
        page.click_box_ok()
        h.check_equal(page.wait_exit(timeout=TIMEOUT), "0", "web: exit code")
        h.check(page.box() is None, "the box is gone once answered")
        h.check_equal(page.log(), linux_log, "the page's log against the Linux one")
        h.check('MessageBoxA caption="Error" text=' in page.stderr(),
                "the page's stderr echoes the box as Linux's does")


def test_the_log_downloads_and_its_url_is_let_go(h):
    host = harness.BrowserHost(harness.web_run_dir())
    with host.page({}, h.artifacts) as page:
        page.wait_log(harness.INIT_DONE, timeout=TIMEOUT)
        folder = tempfile.mkdtemp(prefix="qv-downloads-")
        try:
            saved, made, revoked = page.download_log(folder)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        h.check(harness.INIT_DONE in saved and page.log().startswith(saved),
                "the file saved is the log as it stood")
        h.check_equal(len(made), 1, "a blob URL made for the click")
        # The handler lets its URL go just after the download starts.
        h.check_equal(revoked, made, "the blob URL made is revoked")


if __name__ == "__main__":
    if harness.BrowserHost.missing():
        print("SKIP: " + harness.BrowserHost.missing())
        sys.exit(77)
    if harness.web_run_dir() is None:
        print("SKIP: no browser build is staged (tools/build-web.sh)")
        sys.exit(77)
    harness.main(test_the_page_runs_the_demo_as_linux_does,
                 test_a_failed_start_up_shows_its_box_in_the_page,
                 test_the_log_downloads_and_its_url_is_let_go)
