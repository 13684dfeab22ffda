#!/usr/bin/env python3
"""A texture of the title model with one malformed ancillary chunk: the program warns on
standard error, leaves the chunk out and shows the title screen as it would without it. A CRC
that does not match is damage to the file: the model fails as a missing texture does."""
import struct
import zlib

import harness

TEXTURE = "data/objects/qvn/gold.png"
MODEL_BOX = "Failed to initialize program!"


def chunk(kind, data, bad_crc=False):
    crc = zlib.crc32(kind + data) & 0xFFFFFFFF
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc ^ (
        0xFFFFFFFF if bad_crc else 0))


def with_chunks(png, extra):
    """The file with the chunks `extra` right after its IHDR."""
    ihdr_end = 8 + 8 + 13 + 4
    return png[:ihdr_end] + extra + png[ihdr_end:]


# Each fault alone, on the RGB texture (tRNS on an RGBA image is the decoders' own test).
FAULTS = [
    ("sRGB intent 9", chunk(b"sRGB", b"\x09")),
    ("iCCP too short", chunk(b"iCCP", b"a\x00\x00x")),
    ("gAMA not matching sRGB", chunk(b"sRGB", b"\x00") + chunk(b"gAMA", struct.pack(">I", 100000))),
    ("cHRM all zero", chunk(b"cHRM", bytes(32))),
    ("bKGD of the wrong length", chunk(b"bKGD", bytes(2))),
    ("1000 tEXt chunks", b"".join(chunk(b"tEXt", b"Comment\x00%d" % i) for i in range(1000))),
]


def test_a_malformed_ancillary_chunk_is_left_out(h):
    for what, extra in FAULTS:
        with h.program() as q:
            texture = q.workdir / TEXTURE
            texture.write_bytes(with_chunks(texture.read_bytes(), extra))
            q.start_on_title()
            frame = q.pixels(what.replace(" ", "-"))
            h.check_equal(harness.screen_shown(frame), "title", what + ": the screen")
            h.check(frame.lit_share() > 0.01, what + ": the title model is drawn")
            warnings = [line for line in q.stderr().splitlines() if line.startswith("PNG: ")]
            h.check_equal(len(warnings), 1, what + ": one warning:\n" + q.stderr())
            h.check(b"not loaded" not in (q.log() or b""), what + ": the models loaded")
            q.close_window()
            h.check_equal(q.wait_exit(), 0, what + ": exit code")
            h.check((q.log() or b"").endswith(harness.LOG_SUCCESSFUL), what + ": the log's end")


def test_a_bad_crc_still_fails_the_model(h):
    with h.program() as q:
        q.config(width=640, height=480, showfps=0)
        texture = q.workdir / TEXTURE
        texture.write_bytes(with_chunks(texture.read_bytes(),
                                        chunk(b"tEXt", b"Title\x00x", bad_crc=True)))
        q.start()
        box = q.wait_message_box("Error")
        h.check_equal(box.text, MODEL_BOX, "box text")
        q.dismiss(box)
        h.check_equal(q.wait_exit(), 0, "exit code")
        h.check(b"ENG - model not loaded.\n" in (q.log() or b""), "the model's failure logged")


harness.main(test_a_malformed_ancillary_chunk_is_left_out, test_a_bad_crc_still_fails_the_model)
