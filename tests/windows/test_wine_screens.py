#!/usr/bin/env python3
"""The title screen and the main scene at its start position, drawn by the Windows build on
Wine's Direct3D 8 and by the Linux build on our device, compared pixel by pixel.

What depends on the clock or the frame rate:
- the cloud box (turned by the millisecond clock) is frozen: both runs load an empty model in
  its place, so the sky behind it is the still skybox;
- the title model (turned by the millisecond clock) is masked: the whole region it can cover
  in a turn, computed from its vertices;
- the frame-rate text is masked: its corner of the screen.

Both screenshots are of the client area, which differs between the two by the frame: our
Win32 takes the window manager's real frame out of the configured outer size (798 x 579 at
800 x 600 under openbox), Wine takes out the frame Windows would draw (794 x 575). Each is
resampled to the 800 x 600 back buffer the scene was drawn into before the comparison.

A pixel agrees when no channel differs by more than TOLERANCE. The two devices rasterise and
filter independently (texture sampling precision, mip selection, edge coverage), and the
resampling of differently scaled presents adds up to a level of error at hard edges; both
effects are a few levels on smooth surfaces and large only along edges, so the test asks that
nearly all pixels agree (AGREEING) rather than all.
"""
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "e2e"))
import harness  # noqa: E402

BACK_BUFFER = harness.BACK_BUFFER
READOUT = harness.READOUT
TOLERANCE = harness.DEVICE_TOLERANCE
AGREEING = {"title": 0.98, "scene": 0.90}
EMPTY_MODEL = "// MilkShape 3D ASCII\n\nFrames: 30\nFrame: 1\n\nMeshes: 0\n\nMaterials: 0\n"
TIMEOUT = 60


def capture(h, run_dir, tag):
    with h.program(run_dir) as q:
        q.config()
        (q.workdir / "data" / "objects" / "cloud box" / "cloud box.txt").write_text(EMPTY_MODEL)
        q.start()
        q.wait_window(timeout=TIMEOUT)
        q.wait_engine(timeout=TIMEOUT)
        q.focus()
        time.sleep(1.5)
        title = harness.back_buffer_shot(q, tag + "-title")
        for _ in range(10):
            q.tap("Return", 0.05)
            time.sleep(1.0)
            scene = harness.back_buffer_shot(q, tag + "-scene")
            if harness.top_lit_share(scene, 100) > 0.5:
                break
        else:
            h.fail("%s: Return did not enter the scene" % tag)
        time.sleep(1.0)
        scene = harness.back_buffer_shot(q, tag + "-scene")
        q.close_window()
        h.check_equal(q.wait_exit(timeout=TIMEOUT), 0, tag + ": exit code")
        return title, scene


def compare(h, name, linux, windows, masks):
    share, compared, worst = harness.agreement(linux, windows, TOLERANCE, masks)
    print("  %s: %.2f %% of %d compared pixels agree within %d (largest difference %d)"
          % (name, 100.0 * share, compared, TOLERANCE, worst), flush=True)
    h.check(share >= AGREEING[name], "%s: %.4f of the pixels agree, want %.2f"
            % (name, share, AGREEING[name]))
    return share


def test_title_and_scene_look_the_same(h):
    windows_dir = harness.windows_run_dir()
    if windows_dir is None:
        h.fail("no Windows build (tools/build-windows.sh, or set QUORVANE_WINDOWS_RUN_DIR)")
    linux_title, linux_scene = capture(h, None, "linux")
    windows_title, windows_scene = capture(h, windows_dir, "windows")
    model = harness.default_run_dir() / "data" / "objects" / "qvn" / "qvn.txt"
    # Neither is a black window: the overlays and the scene are there on both.
    for tag, title, scene in (("linux", linux_title, linux_scene),
                              ("windows", windows_title, windows_scene)):
        h.check(0.02 < harness.top_lit_share(title, 200) < 0.6, tag + ": the title overlays show")
        h.check(harness.top_lit_share(scene, 600) > 0.9, tag + ": the scene fills the screen")
    region = harness.title_model_region(model, *BACK_BUFFER)
    compare(h, "title", linux_title, windows_title, [READOUT, region])
    compare(h, "scene", linux_scene, windows_scene, [READOUT])


harness.main(test_title_and_scene_look_the_same)
