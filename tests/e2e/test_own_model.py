"""A person's own model in the demo, end to end: a glTF file the test writes goes through the
staged quorvane-convert with --fit title into the title model's place, quorvane-check passes
it, and the real program shows it turning on the title screen, its colour and its texture on
real pixels. And the checker's account of a model that does not load agrees with the program:
the log lines it says the program writes are the lines the program writes.
"""
import base64
import json
import os
import pathlib
import re
import struct
import subprocess
import zlib

import harness

SHARED = pathlib.Path(os.environ.get(
    "QUORVANE_SHARED_TESTDATA",
    str(pathlib.Path(__file__).resolve().parents[2].parent / "shared" / "testdata")))
TITLE = "data/objects/qvn/qvn.txt"

MAGENTA = (255, 0, 255)
RED = (255, 0, 0)
GREEN = (0, 255, 0)


def png_bytes(width, height, pixels):
    """An RGB PNG of the given rows of (r, g, b)."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def cube_gltf():
    """A cube of side 2: its top a red and green checker texture, its sides magenta."""
    positions, normals, uvs, top, sides = [], [], [], [], []
    faces = [((1, 0, 0), (0, 1, 0)), ((-1, 0, 0), (0, 1, 0)), ((0, 1, 0), (0, 0, 1)),
             ((0, -1, 0), (0, 0, 1)), ((0, 0, 1), (1, 0, 0)), ((0, 0, -1), (1, 0, 0))]
    for n, a in faces:
        b = (n[1] * a[2] - n[2] * a[1], n[2] * a[0] - n[0] * a[2], n[0] * a[1] - n[1] * a[0])
        base = len(positions)
        for s, t in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            positions.append(tuple(n[k] + s * a[k] + t * b[k] for k in range(3)))
            normals.append(n)
            uvs.append(((s + 1) / 2, (1 - t) / 2))
        quad = [base, base + 1, base + 2, base, base + 2, base + 3]
        (top if n == (0, 1, 0) else sides).extend(quad)
    blob = b""
    views, accessors = [], []

    def add(data, target, component, count, kind, extra=None):
        nonlocal blob
        while len(blob) % 4:
            blob += b"\0"
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data),
                      "target": target})
        blob += data
        accessor = {"bufferView": len(views) - 1, "componentType": component, "count": count,
                    "type": kind}
        accessor.update(extra or {})
        accessors.append(accessor)
        return len(accessors) - 1
    flat = [c for p in positions for c in p]
    pos = add(struct.pack("<%df" % len(flat), *flat), 34962, 5126, len(positions), "VEC3",
              {"min": [-1, -1, -1], "max": [1, 1, 1]})
    flat = [c for p in normals for c in p]
    nor = add(struct.pack("<%df" % len(flat), *flat), 34962, 5126, len(normals), "VEC3")
    flat = [c for p in uvs for c in p]
    tex = add(struct.pack("<%df" % len(flat), *flat), 34962, 5126, len(uvs), "VEC2")
    primitives = []
    for material, indices in ((0, top), (1, sides)):
        index = add(struct.pack("<%dH" % len(indices), *indices), 34963, 5123, len(indices),
                    "SCALAR")
        primitives.append({"attributes": {"POSITION": pos, "NORMAL": nor, "TEXCOORD_0": tex},
                           "indices": index, "material": material})
    checker = [[RED if (x // 4 + y // 4) % 2 else GREEN for x in range(8)] for y in range(8)]
    return json.dumps({
        "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0}], "meshes": [{"name": "cube", "primitives": primitives}],
        "materials": [
            {"name": "checker", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}},
            {"name": "paint", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 1, 1]}}],
        "images": [{"uri": "data:image/png;base64," +
                    base64.b64encode(png_bytes(8, 8, checker)).decode()}],
        "textures": [{"source": 0}],
        "accessors": accessors, "bufferViews": views,
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," +
                            base64.b64encode(blob).decode()}]})


def count(shot, colour, box, tolerance=8):
    width, pixels = shot.width, shot.data
    x0, y0, x1, y1 = box
    found = 0
    for y in range(y0, y1):
        row = pixels[(y * width + x0) * 3:(y * width + x1) * 3]
        for i in range(0, len(row), 3):
            if all(abs(row[i + k] - colour[k]) <= tolerance for k in range(3)):
                found += 1
    return found


def run_tool(q, tool, *args):
    done = subprocess.run([str(q.workdir / tool), *args], cwd=q.workdir, capture_output=True,
                          text=True, timeout=120)
    return done.returncode, done.stdout + done.stderr


def test_a_converted_gltf_turns_on_the_title_screen(h):
    with h.program() as q:
        q.config(width=800, height=600, showfps=0)
        source = q.workdir / "cube.gltf"
        source.write_text(cube_gltf())
        code, out = run_tool(q, "quorvane-convert", "--fit", "title", str(source), TITLE)
        h.check_equal(code, 0, "quorvane-convert's exit code (%s)" % out)
        code, out = run_tool(q, "quorvane-check", TITLE)
        h.check_equal(code, 0, "quorvane-check's exit code")
        h.check("title model: fits" in out, "the checker says it fits the title view:\n" + out)

        q.start()
        q.wait_window()
        # The model turns in the middle of the view, below the two overlay images' lines.
        shots = {}

        def boxes(shot):
            width, height = shot.width, shot.height
            return {"middle": (width // 4, height * 3 // 10, width * 3 // 4, height),
                    "right": (width * 4 // 5, height * 3 // 10, width, height),
                    "overlays": (0, 0, width, height * 27 // 100)}

        def shown():
            shot = q.pixels("title")
            middle = boxes(shot)["middle"]
            found = {name: count(shot, colour, middle)
                     for name, colour in (("magenta", MAGENTA), ("red", RED), ("green", GREEN))}
            shots["last"] = (shot, found)
            return all(n > 200 for n in found.values())
        try:
            h.wait_until(shown, 20, "the cube's paint and its checker on the title screen")
        except harness.Failure as failure:
            h.check(False, "%s: %s" % (failure, shots.get("last", (None, {}))[1]))
        shot, found = shots["last"]
        h.check(found["magenta"] > 5000, "the sides are drawn large: %s" % found)
        # Nothing of it strays to the right of the view, nor among the overlays' lines.
        x0, y0, x1, y1 = boxes(shot)["right"]
        h.check_equal(count(shot, (0, 0, 0), (x0, y0, x1, y1), 4), (x1 - x0) * (y1 - y0),
                      "black to the right of the model")
        h.check_equal(count(shot, MAGENTA, boxes(shot)["overlays"]), 0, "paint among the overlays")
        q.close_window()
        h.check_equal(q.wait_exit(), 0, "exit code")
        h.check(q.log().endswith(b"----- Program Successful -----\n"), "the run succeeded")


def checker_log_lines(q, path):
    """The log lines quorvane-check says the program writes for the title model at `path`."""
    code, out = run_tool(q, "quorvane-check", "--slot", "title", path)
    line = next((l for l in out.splitlines() if l.startswith("  log:")), "")
    quoted = re.findall(r'"((?:[^"\\]|\\.)*)"', line)
    return code, [re.sub(r"\\(.)", r"\1", text) for text in quoted], out


def test_the_checkers_log_lines_are_the_programs(h):
    samples = SHARED / "ms3d-ascii"
    if not samples.is_dir():
        print("SKIP: no shared sample models in %s" % samples)
        return
    cases = ["pora-cyber-border-cybermesh.txt", "ghnoteskins-RockStar-notebase.txt",
             "peters-PeterFunkin-_mine model.txt", "stepmania-kb7-orbital-note.txt"]
    for name in cases:
        with h.program() as q:
            q.config(width=640, height=480)
            title = q.workdir / TITLE
            title.unlink()
            title.symlink_to(samples / name)  # read in place
            code, lines, report = checker_log_lines(q, TITLE)
            q.start()
            if code == 0:
                q.wait_window()
                h.check_equal(lines, [], "%s: no log line when it loads" % name)
                q.close_window()
                h.check_equal(q.wait_exit(), 0, "%s: exit code" % name)
                h.check(b"ENG - model loaded.\n" in q.log(), "%s: the program loads it" % name)
                continue
            box = q.wait_message_box("Error")
            h.check_equal(box.text, "Failed to initialize program!", "%s: box text" % name)
            q.dismiss(box)
            h.check_equal(q.wait_exit(), 0, "%s: exit code" % name)
            log = q.log().decode()
            logged = log.split("ENG - InitializeDirectInput was successful.\n", 1)[-1]
            logged = logged.split("MAIN - engine.Initialize() failed.\n", 1)[0]
            h.check_equal(logged.splitlines(), lines,
                          "%s: the program's lines, as the checker says them\n%s" % (name, report))


harness.main(test_a_converted_gltf_turns_on_the_title_screen,
             test_the_checkers_log_lines_are_the_programs)
