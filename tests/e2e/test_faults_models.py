"""Broken model files, as a user meets them: each of the four models missing, empty, cut short
at every step of the format, and with garbage inserted, plus a model naming a texture that does
not exist. Every case must end with the "Failed to initialize program!" box, exit code 0, the
loader's own failure line (where the format has one) right before the engine's line for that
model, no line of any later model, and the teardown lines at the end of the log; in the
sanitizer build also without a leak or bad access in our code on the way out.

The cases of one model run one after another in one X server (input devices are acquired only
by a window in front, so two programs may not share a server); the four models run in parallel,
each in a child process with its own server (QUORVANE_FAULT_JOBS, default 2).
"""
import time

import harness

# (engine name, path as the engine writes it)
MODELS = [
    ("model", "data/objects/qvn/qvn.txt"),
    ("level", "data/objects/level/level.txt"),
    ("skybox", "data/objects/skybox/skybox.txt"),
    ("cloudbox", "data/objects/cloud box/cloud box.txt"),
]

TEARDOWN = harness.split_lines(harness.INIT_FAILED + harness.SHUTDOWN_LINES)

MDL = {
    "type": b"MDL - File loaded by LoadModel was not of the correct file type \n",
    "open": b"MDL - LoadModel failed to open file\n",
    "frames": b"MDL - LoadModel failed to load frame information of model \n",
    "meshes": b"MDL - LoadModel failed to load mesh count\n",
    "group": b"MDL - LoadModel failed to read basic group data \n",
    "vertex count": b"MDL - LoadModel failed to load in number of vertices\n",
    "vertices": b"MDL - LoadModel failed to read in vertices\n",
    "normal count": b"MDL - LoadModel failed to read in number of normals\n",
    "normals": b"MDL - LoadModel failed to read in normals\n",
    "face count": b"MDL - LoadModel failed to read in number of faces\n",
    "faces": None,  # a bad face line has no line of its own
    "material count": b"MDL - LoadModel failed to read in material count\n",
    "material": b"MDL - LoadModel failed to read in material information\n",
    "tex 1": b"MDL - LoadModel failed to read in texture file info for tex 1\n",
    "texture": None,  # a texture that cannot be loaded has no line of its own
}


def find_case_insensitive(root, relative):
    """The file under root whose path matches relative without regard to case."""
    path = root
    for part in relative.split("/"):
        exact = path / part
        if exact.exists():
            path = exact
            continue
        matches = [p for p in path.iterdir() if p.name.lower() == part.lower()] \
            if path.is_dir() else []
        if not matches:
            return root / relative
        path = matches[0]
    return path


class Layout:
    """Byte offsets of the steps of a model file, found line by line the way the exporter
    writes it (one record per line)."""

    def __init__(self, data):
        self.data = data
        self.starts = []
        offset = 0
        for line in data.splitlines(keepends=True):
            self.starts.append(offset)
            offset += len(line)
        self.lines = data.splitlines()
        self.marks = {}
        self._walk()

    def _next(self, index):
        while index < len(self.lines) and not self.lines[index].strip():
            index += 1
        return index

    def _walk(self):
        lines = self.lines
        i = next(k for k, line in enumerate(lines) if line.startswith(b"Meshes:"))
        self.marks["meshes"] = i
        meshes = int(lines[i].split()[1])
        i = self._next(i + 1)
        for mesh in range(meshes):
            first = mesh == 0
            if first:
                self.marks["group"] = i
            i = self._next(i + 1)
            vertices = int(lines[i].split()[0])
            if first:
                self.marks["vertex count"] = i
                self.marks["vertices"] = i + 1 + vertices // 2
            i = self._next(i + 1 + vertices)
            normals = int(lines[i].split()[0])
            if first:
                self.marks["normal count"] = i
                self.marks["normals"] = i + 1 + normals // 2
            i = self._next(i + 1 + normals)
            faces = int(lines[i].split()[0])
            if first:
                self.marks["face count"] = i
                self.marks["faces"] = i + 1 + faces // 2
            i = self._next(i + 1 + faces)
        self.marks["material count"] = i
        materials = int(lines[i].split()[1])
        self.materials = []
        i = self._next(i + 1)
        for _ in range(materials):
            # name, ambient, diffuse, specular, emissive, shininess, transparency, two textures
            self.materials.append(i)
            i = self._next(i + 9)
        if materials:
            self.marks["material"] = self.materials[0] + 3
            self.marks["tex 1"] = self.materials[0] + 7

    def cut(self, line):
        return self.data[:self.starts[line]]

    def insert(self, line, garbage):
        return self.data[:self.starts[line]] + garbage + self.data[self.starts[line]:]

    def with_texture(self, name):
        """The file with the first material's colour map renamed."""
        line = self.materials[0] + 7
        ending = b"\r\n" if self.data.splitlines(keepends=True)[line].endswith(b"\r\n") else b"\n"
        return (self.data[:self.starts[line]] + b'"' + name + b'"' + ending +
                self.data[self.starts[line + 1]:])


def cases_for(data):
    """(case name, new file contents or None to remove the file, expected loader line key)."""
    layout = Layout(data)
    header_end = data.index(b"\n") + 1
    cases = [
        ("missing", None, "open"),
        ("empty", b"", "type"),
        ("header only", data[:header_end], "frames"),
        ("garbage in the header", b"// MilkShape 3D ASC#II" + data[header_end - 1:], "type"),
        ("binary garbage before the mesh count",
         layout.insert(layout.marks["meshes"], b"\x00\xff\xfe\x13\x07junk\n"), "meshes"),
        ("garbage in the vertex list",
         layout.insert(layout.marks["vertices"], b"0 1.0 two 3.0 0.5 0.5 -1\n"), "vertices"),
        ("garbage in the face list", layout.insert(layout.marks["faces"], b"#$%&\n"), "faces"),
    ]
    for step in ["meshes", "group", "vertex count", "vertices", "normal count", "normals",
                 "face count", "faces", "material count", "material", "tex 1"]:
        if step in layout.marks:
            cases.append(("cut before the %s" % step, layout.cut(layout.marks[step]), step))
    # Cut inside a number in the middle of a vertex line.
    vertex_line = layout.marks["vertices"]
    start = layout.starts[vertex_line]
    cases.append(("cut inside a vertex line",
                  data[:start + len(layout.lines[vertex_line]) // 2], "vertices"))
    if layout.materials:
        cases.append(("a texture that does not exist",
                      layout.with_texture(b"no such texture.bmp"), "texture"))
    return cases


def run_model_cases(h, index):
    name, relative = MODELS[index]
    later = [n for n, _ in MODELS[index + 1:]]
    with h.program() as probe:
        path = find_case_insensitive(probe.workdir, relative)
        if not path.exists():
            h.fail("the run directory has no %s" % relative)
        original = path.read_bytes()
        relative_found = path.relative_to(probe.workdir)
    cases = cases_for(original)
    for case, contents, step in cases:
        label = "%s, %s" % (name, case)
        started = time.monotonic()
        with h.program() as q:
            target = q.workdir / relative_found
            if contents is None:
                target.unlink()
            else:
                target.write_bytes(contents)
            q.config(width=320, height=240, showfps=0)
            q.start(env=harness.SANITIZER_OPTIONS)
            box = q.wait_message_box("Error", timeout=60)
            h.check_equal(box.text, "Failed to initialize program!", "%s: box text" % label)
            q.dismiss(box)
            h.check_equal(q.wait_exit(timeout=30), 0, "%s: exit code" % label)
            lines = q.log_lines()
            expected = ([MDL[step]] if MDL[step] else []) + [
                b"ENG - %s not loaded.\n" % name.encode()] + TEARDOWN
            if not h.check(harness.consecutive(lines, expected),
                           "%s: the log lacks %r in a row" % (label, expected)):
                print(b"".join(lines).decode(errors="replace"))
            h.check_equal(lines[-3:], TEARDOWN, "%s: the log's last lines" % label)
            mdl = [line for line in lines if line.startswith(b"MDL - ")]
            h.check_equal(mdl, [MDL[step]] if MDL[step] else [], "%s: loader lines" % label)
            for other in later:
                h.check(not any(line.startswith(b"ENG - %s " % other.encode())
                                for line in lines), "%s: %s was looked at" % (label, other))
            findings = harness.sanitizer_findings(q.stderr())
            h.check(not findings, "%s: sanitizer findings in our code:\n%s"
                    % (label, "\n\n".join(findings)))
            for earlier, _ in MODELS[:index]:
                h.check(b"ENG - %s loaded.\n" % earlier.encode() in lines,
                        "%s: %s did not load first" % (label, earlier))
        print("  %s: %.1f s" % (label, time.monotonic() - started), flush=True)


def test_title_model_faults(h):
    run_model_cases(h, 0)


def test_level_faults(h):
    run_model_cases(h, 1)


def test_skybox_faults(h):
    run_model_cases(h, 2)


def test_cloudbox_faults(h):
    run_model_cases(h, 3)


TESTS = [test_title_model_faults, test_level_faults, test_skybox_faults, test_cloudbox_faults]


if __name__ == "__main__":
    harness.main_parallel(*TESTS)
