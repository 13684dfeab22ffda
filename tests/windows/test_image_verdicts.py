#!/usr/bin/env python3
"""D3DX's image decoders of the Windows build (PNG and JPEG through WIC, BMP and TGA our own),
under Wine, against those of the Linux build (libpng, libjpeg) on the shared test sets.

- Every file gets the same verdict on both: decoded with the same size and alpha flag, or
  refused (PngSuite's x* files among them).
- PNG and BMP decodes agree texel for texel.
- JPEG decodes are held to the references and tolerances of the Linux build's own JPEG tests;
  the two decoders round differently, so they are not compared with each other. Where WIC
  under Wine is outside a tolerance, the case is listed in WINDOWS_SIDE with the reason, and
  must stay outside it (so that a fix there is noticed).
"""
import os
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
TESTDATA = pathlib.Path(os.environ.get("QUORVANE_SHARED_TESTDATA",
                                       str(HERE.parents[1] / ".." / "shared" / "testdata")))
LINUX_BUILD = pathlib.Path(os.environ.get("QUORVANE_LINUX_BUILD_DIR", str(HERE.parents[1] / "build")))
TOOLS = pathlib.Path(os.environ.get("QUORVANE_WINDOWS_TOOLS",
                                    str(HERE.parents[1] / "build-windows" / "tests" / "windows")))

# The Linux build's JPEG cases: file, reference, largest and mean channel difference allowed,
# compare with the reference's luma.
JPEGS = [
    ("libjpeg-turbo-testimgp.jpg", "libjpeg-turbo-testimgint.jpg", 0, 0, False),
    ("libjpeg-turbo-testimgari.jpg", "libjpeg-turbo-testimgint.jpg", 0, 0, False),
    ("libjpeg-turbo-testorig.jpg", "libjpeg-turbo-testimgint.ppm", 64, 2.0, False),
    ("libjpeg-turbo-testorig.jpg", "libjpeg-turbo-testorig.ppm", 8, 1.0, False),
    ("libjpeg-turbo-testimggray.jpg", "libjpeg-turbo-testorig.ppm", 12, 1.0, True),
] + [("jpeg-decoder-%s.jpg" % n, "jpeg-decoder-%s.png" % n, 3, 0.5, False) for n in (
    "16bit-qtables", "extraneous-data", "grayscale_16x24_sampling2x2", "mjpeg",
    "mozilla-jpg-cmyk-1", "mozilla-jpg-cmyk-2", "ycck", "rgb", "restarts", "progressive3",
    "mozilla-jpg-progressive", "non-interleaved-mcu", "mozilla-jpg-gray", "mozilla-jpg-size-1x1",
    "mozilla-jpg-size-15x15", "mozilla-jpg-size-17x17", "mozilla-jpg-size-33x33",
    "mozilla-jpg-srgb-icc", "progressive-missing-ac", "partial_progressive")]

# Outside the Linux tolerance under Wine: the wider bounds WIC keeps there, and why the
# Windows side decides it. JPEG fixes the coded coefficients, not the decoded pixels: the
# inverse DCT only within the accuracy of ISO/IEC 10918-2, and the chroma upsampling not at
# all, so two conforming decoders differ most where chroma is subsampled and at hard colour
# edges, and the conversion from CMYK is the application's choice.
UPSAMPLING = "WIC under Wine upsamples chroma by another filter than libjpeg's smoothing one"
WINDOWS_SIDE = {
    ("libjpeg-turbo-testorig.jpg", "libjpeg-turbo-testorig.ppm"): (32, 1.0, UPSAMPLING),
    ("jpeg-decoder-extraneous-data.jpg", "jpeg-decoder-extraneous-data.png"): (16, 1.0, UPSAMPLING),
    ("jpeg-decoder-mjpeg.jpg", "jpeg-decoder-mjpeg.png"): (12, 0.5, UPSAMPLING),
    ("jpeg-decoder-mozilla-jpg-progressive.jpg", "jpeg-decoder-mozilla-jpg-progressive.png"):
        (10, 0.6, UPSAMPLING),
    ("jpeg-decoder-mozilla-jpg-size-15x15.jpg", "jpeg-decoder-mozilla-jpg-size-15x15.png"):
        (10, 1.0, UPSAMPLING),
    ("jpeg-decoder-mozilla-jpg-size-17x17.jpg", "jpeg-decoder-mozilla-jpg-size-17x17.png"):
        (20, 1.2, UPSAMPLING),
    ("jpeg-decoder-mozilla-jpg-size-33x33.jpg", "jpeg-decoder-mozilla-jpg-size-33x33.png"):
        (10, 0.6, UPSAMPLING),
    ("jpeg-decoder-mozilla-jpg-cmyk-2.jpg", "jpeg-decoder-mozilla-jpg-cmyk-2.png"):
        (140, 0.6, "WIC under Wine converts CMYK to RGB otherwise in a few saturated texels"),
}

# The BMP whose pixels are an embedded JPEG, decoded by each build's JPEG decoder: held to the
# Linux decode within the bounds of the JPEG cases above (largest, mean), for their reason.
EMBEDDED_JPEG = ("bmpsuite/q/rgb24jpeg.bmp", 64, 1.0)


def run(command, out_dir):
    done = subprocess.run(command + [str(TESTDATA), str(out_dir)], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=300)
    if done.returncode != 0:
        sys.exit("%s failed (%d): %s" % (command, done.returncode, done.stderr.decode()[-2000:]))
    verdicts = {}
    for line in done.stdout.decode().replace("\r\n", "\n").splitlines():
        name, rest = line.split(" ", 1)
        verdicts[name] = rest
    return verdicts


def texels(directory, name):
    data = (directory / (name.replace("/", "_") + ".raw")).read_bytes()
    return [tuple(data[i:i + 4]) for i in range(0, len(data), 4)]  # B, G, R, A


def ppm(path):
    data = path.read_bytes()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    width, height = int(fields[1]), int(fields[2])
    rgb = data[at:at + width * height * 3]
    return [(rgb[i + 2], rgb[i + 1], rgb[i], 255) for i in range(0, len(rgb), 3)]


def difference(a, b, visible_only=False):
    """(largest channel difference, mean channel difference) over B, G, R, A."""
    largest, total = 0, 0
    for p, q in zip(a, b):
        if visible_only and p[3] == 0 and q[3] == 0:
            continue
        for x, y in zip(p, q):
            d = abs(x - y)
            total += d
            largest = max(largest, d)
    return largest, total / (4.0 * max(1, len(a)))


def luma(pixels):
    out = []
    for b, g, r, a in pixels:
        y = (299 * r + 587 * g + 114 * b + 500) // 1000
        out.append((y, y, y, 255))
    return out


def main():
    if not (TESTDATA / "pngsuite").is_dir():
        print("SKIP: shared test data %s is absent" % TESTDATA)
        return 0
    linux_tool = LINUX_BUILD / "tests" / "windows" / "image_verdicts"
    windows_tool = TOOLS / "image_verdicts.exe"
    for tool in (linux_tool, windows_tool):
        if not tool.exists():
            sys.exit("no %s (build both builds first: tools/build-windows.sh)" % tool)
    failures = []
    with tempfile.TemporaryDirectory(prefix="quorvane-images-") as scratch:
        linux_dir = pathlib.Path(scratch) / "linux"
        windows_dir = pathlib.Path(scratch) / "windows"
        linux = run([str(linux_tool)], linux_dir)
        windows = run([str(HERE / "wine-run.sh"), str(windows_tool)], windows_dir)

        if sorted(linux) != sorted(windows):
            failures.append("different file lists")
        decoded = 0
        for name in sorted(linux):
            if windows.get(name) != linux[name]:
                failures.append("%s: Linux %s, Windows %s" % (name, linux[name], windows.get(name)))
                continue
            if not linux[name].startswith("ok") or name.startswith("jpeg/"):
                continue
            decoded += 1
            a, b = texels(linux_dir, name), texels(windows_dir, name)
            if name == EMBEDDED_JPEG[0]:
                largest, mean = difference(a, b)
                print("  %s: the JPEG inside differs by max %d mean %.3f" % (name, largest, mean))
                if largest > EMBEDDED_JPEG[1] or mean > EMBEDDED_JPEG[2]:
                    failures.append("%s: the JPEG inside differs by max %d mean %.3f"
                                    % (name, largest, mean))
            elif a != b:
                differing = sum(1 for p, q in zip(a, b) if p != q)
                failures.append("%s: %d texels differ" % (name, differing))
        print("%d files, same verdicts; %d PNG and BMP decodes compared texel for texel"
              % (len(linux), decoded))

        outside = {}
        for jpeg, reference, largest, mean, grey in JPEGS:
            name = "jpeg/" + jpeg
            if not windows.get(name, "").startswith("ok"):
                failures.append("%s: not decoded on Windows" % name)
                continue
            got = texels(windows_dir, name)
            if reference.endswith(".ppm"):
                expected = ppm(TESTDATA / "jpeg" / reference)
            elif reference.endswith(".jpg"):  # the same coefficients: the same decoder's
                expected = texels(windows_dir, "jpeg/" + reference)
            else:
                expected = texels(linux_dir, "jpeg/" + reference)
            if grey:
                expected = luma(expected)
            d_max, d_mean = difference(got, expected)
            within = d_max <= largest and d_mean <= mean + 1e-9
            key = (jpeg, reference)
            print("  %-44s vs %-44s max %3d mean %.3f (allowed %d, %.1f)%s"
                  % (jpeg, reference, d_max, d_mean, largest, mean,
                     "" if within else "  OUTSIDE"))
            if not within:
                outside[key] = (d_max, d_mean)
                if key not in WINDOWS_SIDE:
                    failures.append("%s vs %s: max %d mean %.3f, allowed %d and %.1f"
                                    % (jpeg, reference, d_max, d_mean, largest, mean))
                elif d_max > WINDOWS_SIDE[key][0] or d_mean > WINDOWS_SIDE[key][1]:
                    failures.append("%s vs %s: max %d mean %.3f, beyond even %d and %.1f (%s)"
                                    % ((jpeg, reference, d_max, d_mean) + WINDOWS_SIDE[key]))
        for key in WINDOWS_SIDE:
            if key not in outside:
                failures.append("%s vs %s is within the tolerance now: take it off WINDOWS_SIDE"
                                % key)
    for failure in failures:
        print("FAIL: " + failure)
    print("all passed" if not failures else "%d failures" % len(failures))
    return 1 if failures else 0


sys.exit(main())
