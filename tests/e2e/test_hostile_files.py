#!/usr/bin/env python3
"""Files that are not what they seem, as an unlucky user or an attacker leaves them: a model
that shrinks while the program reads it, a model that is an endless device, a FIFO or a
directory where a file should be, a model whose textures would take more memory than the
machine has, and several programs started in one directory. Each must end the way a failure
ends (its box, its log line, exit code 0) or run normally, never with a signal, a hang or a log
made of pieces of two runs.

QUORVANE_RACE_RUNS (default 12) sets how often the shrinking-model race runs.
"""
import os
import random
import re
import struct
import threading
import time
import zlib

import harness

MODEL_BOX = "Failed to initialize program!"
CONFIG_BOX = "Failed to read in configuration file."
LOG_BOX = ("Failed to initialize the logfile.  Please make sure that all files are in the "
           "correct directories.")
CONFIG_FAILED = b"MAIN - engine.ReadConfigurationFile() failed.\n"
OPEN_FAILED = b"MDL - LoadModel failed to open file\n"
TEARDOWN = harness.split_lines(harness.INIT_FAILED + harness.SHUTDOWN_LINES)
TITLE_MODEL = "data/objects/qvn/qvn.txt"
LEVEL_MODEL = "data/objects/level/level.txt"


def prepare(q):
    q.config(width=320, height=240, showfps=0)


def expect_model_failure(h, q, label, model_line, model="model", timeout=30):
    """The model's failure: the box, the loader's line (when it has one) right before the
    engine's, the teardown at the end and exit code 0."""
    box = q.wait_message_box("Error", timeout=timeout)
    h.check_equal(box.text, MODEL_BOX, "%s: box text" % label)
    q.dismiss(box)
    h.check_equal(q.wait_exit(timeout=30), 0, "%s: exit code" % label)
    lines = q.log_lines()
    expected = ([model_line] if model_line else []) + [b"ENG - %s not loaded.\n" % model.encode()]
    h.check(any(lines[i:i + len(expected)] == expected for i in range(len(lines))),
            "%s: the log lacks %r in a row:\n%s" % (label, expected, b"".join(lines).decode()))
    h.check_equal(lines[-3:], TEARDOWN, "%s: the log's last lines" % label)
    findings = harness.sanitizer_findings(q.stderr())
    h.check(not findings, "%s: sanitizer findings:\n%s" % (label, "\n\n".join(findings)))


def first_texture(q, model):
    """The path (under the working directory) of the first colour map the model names."""
    path = q.workdir / model
    names = re.findall(rb'^"([^"\r\n]+\.(?:bmp|png|jpg|tga))"', path.read_bytes(), re.M | re.I)
    if not names:
        raise harness.Failure("%s names no texture" % model)
    return path.parent / names[0].decode().replace("\\", "/")


# -- places that are not regular files ----------------------------------------------------------


def replace_with(path, kind):
    """Puts a FIFO, a directory or a link to an endless device where the file was."""
    if path.exists() or path.is_symlink():
        path.unlink()
    if kind == "fifo":
        os.mkfifo(path)
    elif kind == "directory":
        path.mkdir()
    elif kind == "endless":
        path.symlink_to("/dev/zero")
    elif kind == "huge":
        # Sparse: 4 GiB of nothing, far beyond what any model may hold.
        with open(path, "wb") as f:
            f.truncate(4 << 30)


def test_model_not_a_file(h):
    for kind in ["fifo", "directory", "endless", "huge"]:
        started = time.monotonic()
        with h.program() as q:
            prepare(q)
            replace_with(q.workdir / TITLE_MODEL, kind)
            q.start(env=harness.SANITIZER_OPTIONS)
            expect_model_failure(h, q, "model is a %s" % kind, OPEN_FAILED)
        print("  model is a %s: %.1f s" % (kind, time.monotonic() - started), flush=True)


def test_texture_not_a_file(h):
    # A texture that cannot be loaded has no loader line of its own.
    for kind in ["fifo", "directory", "endless"]:
        with h.program() as q:
            prepare(q)
            replace_with(first_texture(q, TITLE_MODEL), kind)
            q.start(env=harness.SANITIZER_OPTIONS)
            expect_model_failure(h, q, "texture is a %s" % kind, None)


def test_configuration_not_a_file(h):
    # As if there were no configuration at all: no line of the reader's own.
    for kind in ["fifo", "directory"]:
        with h.program() as q:
            replace_with(q.workdir / "system" / "config.cfg", kind)
            q.start(env=harness.SANITIZER_OPTIONS)
            box = q.wait_message_box("Error", timeout=30)
            h.check_equal(box.text, CONFIG_BOX, "configuration is a %s: box text" % kind)
            q.dismiss(box)
            h.check_equal(q.wait_exit(), 0, "configuration is a %s: exit code" % kind)
            h.check_equal(q.log(), harness.LOG_CREATED + CONFIG_FAILED + harness.SHUTDOWN_LINES,
                          "configuration is a %s: log" % kind)


def test_log_not_a_file(h):
    for kind in ["fifo", "directory"]:
        with h.program() as q:
            log = q.workdir / "log" / "logfile.log"
            log.parent.mkdir(exist_ok=True)
            replace_with(log, kind)
            q.start(env=harness.SANITIZER_OPTIONS)
            box = q.wait_message_box("Error!", timeout=30)
            h.check_equal(box.text, LOG_BOX, "log is a %s: box text" % kind)
            q.dismiss(box)
            h.check_equal(q.wait_exit(), 0, "log is a %s: exit code" % kind)
            h.check(log.is_fifo() if kind == "fifo" else log.is_dir(),
                    "log is a %s: left as it was" % kind)


# -- a model that changes while it loads --------------------------------------------------------


def test_model_shrinks_while_loading(h):
    runs = int(os.environ.get("QUORVANE_RACE_RUNS", "12"))
    outcomes = {"loaded": 0, "refused": 0}
    for run in range(runs):
        with h.program() as q:
            prepare(q)
            path = q.workdir / LEVEL_MODEL
            original = path.read_bytes()
            stop = threading.Event()
            rng = random.Random(run)

            def shrink():
                # As `cp level.bak level.txt` does, again and again: truncate, then rewrite.
                while not stop.is_set():
                    with open(path, "r+b") as f:
                        f.truncate(rng.randrange(len(original)))
                    time.sleep(rng.random() * 0.002)
                    with open(path, "r+b") as f:
                        f.write(original)
                    time.sleep(rng.random() * 0.002)

            shrinker = threading.Thread(target=shrink, daemon=True)
            shrinker.start()
            q.start(env=harness.SANITIZER_OPTIONS)
            try:
                def settled():
                    if q.windows_named("Error") or q.windows_named(harness.TITLE) and \
                            b"MAIN - engine.Initialize() successful.\n" in q.log_lines():
                        return True
                    if not q.running():
                        return True
                    return False
                h.wait_until(settled, 60, "the start-up to finish")
            finally:
                stop.set()
                shrinker.join()
            label = "race run %d" % run
            if q.windows_named("Error"):
                expect_model_failure(h, q, label, None, model="level", timeout=5)
                outcomes["refused"] += 1
            elif q.running():
                q.wait_window()
                q.close_window()
                h.check_equal(q.wait_exit(), 0, "%s: exit code" % label)
                h.check(q.log().endswith(harness.LOG_SUCCESSFUL), "%s: log complete" % label)
                outcomes["loaded"] += 1
            else:
                h.check_equal(q.wait_exit(), 0, "%s: the program ended by itself; stderr:\n%s"
                              % (label, q.stderr()))
    print("  %d runs: %d loaded, %d refused the level" % (runs, outcomes["loaded"],
                                                        outcomes["refused"]), flush=True)


# -- memory ------------------------------------------------------------------------------------


def big_png(side):
    """A grey square PNG of side x side texels: a quarter of a megabyte on disk, a quarter of a
    gigabyte (at 8192) once decoded."""
    row = b"\x00" + b"\x80" * (side * 3)
    body = zlib.compress(row * side, 9)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", body) + chunk(b"IEND", b""))


def with_materials(model, count, texture):
    """The model with its material section replaced by `count` materials that all name the
    same colour map; every mesh keeps its index, which stays in range."""
    text = model.decode("latin-1")
    start = text.index("\nMaterials:") + 1
    end = text.find("\nBones:", start)
    end = len(text) if end < 0 else end + 1
    material = ('"big%%d"\n0.2 0.2 0.2 1.0\n0.8 0.8 0.8 1.0\n0.0 0.0 0.0 1.0\n'
                '0.0 0.0 0.0 1.0\n0.0\n1.0\n"%s"\n""\n' % texture)
    section = "Materials: %d\n" % count + "".join(material % i for i in range(count))
    return (text[:start] + section + text[end:]).encode("latin-1")


def textures_beyond_memory(h, label, env, memory_limit=None):
    """Thirty materials that name one 4096 x 4096 image: two and a half gigabytes of texels.
    The textures' budget refuses them at start-up, so the model fails and the program ends as
    a failed model ends."""
    with h.program() as q:
        prepare(q)
        model = q.workdir / TITLE_MODEL
        (model.parent / "big.png").write_bytes(big_png(4096))
        model.write_bytes(with_materials(model.read_bytes(), 30, "big.png"))
        started = time.monotonic()
        q.start(env=dict(harness.SANITIZER_OPTIONS, **env), memory_limit=memory_limit)
        expect_model_failure(h, q, label, None, timeout=120)
        h.check("bad_alloc" not in q.stderr() and "terminate" not in q.stderr(),
                "%s: no exception escaped:\n%s" % (label, q.stderr()))
        print("  %s: refused after %.1f s" % (label, time.monotonic() - started), flush=True)


def test_textures_beyond_memory(h):
    # The budget as derived from the machine: an eighth of the memory the process may take,
    # here 128 MiB under a 1 GiB limit, so one such texture fits and the second is refused. The
    # sanitizers cannot run under a memory limit (they reserve terabytes of address space), so
    # there the budget is lowered through its setting instead.
    if not harness.sanitized(harness.default_run_dir() / "quorvane"):
        textures_beyond_memory(h, "under a 1 GiB data limit", {}, memory_limit=1 << 30)
    textures_beyond_memory(h, "with a 128 MiB budget", {"QUORVANE_TEXTURE_MEMORY_MB": "128"})


# -- several programs in one directory ---------------------------------------------------------


def test_instances_share_a_directory(h):
    # The first program holds the log for its whole run; each later one cannot open it and
    # ends as a missing log directory ends, leaving the first run's log whole.
    count = 8
    with h.program() as q:
        prepare(q)
        q.start()
        q.wait_window()
        others = []
        for i in range(count - 1):
            others.append(q.start_another(q.workdir.parent / ("stderr-%d.txt" % i)))
        try:
            def boxes():
                return len(q.windows_named("Error!")) >= count - 1
            h.wait_until(boxes, 60, "a box from each later program")
            deadline = time.monotonic() + 60
            while q.windows_named("Error!") and time.monotonic() < deadline:
                q.answer(q.windows_named("Error!")[0], "Return")
                time.sleep(0.2)
            for other in others:
                h.check_equal(other.wait_exit(timeout=30), 0, "a later program's exit code")
            for i in range(count - 1):
                text = (q.workdir.parent / ("stderr-%d.txt" % i)).read_text(errors="replace")
                h.check("Failed to initialize the logfile." in text,
                        "a later program showed the log's box:\n%s" % text)
        finally:
            for other in others:
                other.stop()
        h.check(q.running(), "the first program still runs")
        q.close_window()
        h.check_equal(q.wait_exit(), 0, "exit code")
        log = q.log()
        h.check_equal(log.count(harness.LOG_CREATED), 1, "one run's log")
        h.check(log.startswith(harness.config_log(width=320, height=240, showfps=0)),
                "the log starts as one run's does")
        h.check(log.endswith(harness.LOG_SUCCESSFUL), "the log ends as one run's does")


if __name__ == "__main__":
    harness.main(test_model_not_a_file, test_texture_not_a_file, test_configuration_not_a_file,
                 test_log_not_a_file, test_model_shrinks_while_loading,
                 test_textures_beyond_memory, test_instances_share_a_directory)
