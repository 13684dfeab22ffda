"""The sanitizer build's side of a run: the options a sanitized program runs with, whether a
program is sanitized, and the findings in its stderr that are ours."""

import re

from .core import SOURCE_DIR

# alloc_dealloc_mismatch is off because the GL driver's compiler (libLLVM) frees with free()
# what it took with operator new; memcheck still checks our code for mismatched releases.
# intercept_tls_get_addr is off as in tools/sanitizer-env.sh: with it, the leak check at exit
# can fail on the thread-local blocks of the driver's threads, and the process aborts.
SANITIZER_OPTIONS = {
    "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=1:alloc_dealloc_mismatch=0:"
                    "intercept_tls_get_addr=0",
    "LSAN_OPTIONS": "suppressions=%s:print_suppressions=0:exitcode=0"
                    % (SOURCE_DIR / "tools" / "lsan.supp"),
    "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1:abort_on_error=1",
}
OUR_CODE = ["/%s/" % part for part in ("base", "app", "engine", "render", "model", "platform")]


def sanitizer_findings(stderr):
    """Address and undefined-behaviour reports, GL errors the device saw, and every leak that
    has a frame in our code (by source path under the checkout, or by the program's own module),
    as text blocks."""
    findings = []
    lines = stderr.splitlines()
    for i, line in enumerate(lines):
        if "ERROR: AddressSanitizer" in line or "runtime error:" in line:
            findings.append("\n".join(lines[i:i + 30]))
        elif line.startswith("d3d8: GL error"):  # the device's checks in sanitizer builds
            findings.append(line)
    record = []
    for line in lines + [""]:
        if re.match(r"^(Direct|Indirect) leak of ", line):
            record = [line]
        elif record and re.match(r"^\s+#\d+ ", line):
            record.append(line)
        elif record:
            frames = record[2:]  # frame #0 is the allocator, in the sanitizer's runtime
            ours = any(str(SOURCE_DIR) in frame and any(part in frame for part in OUR_CODE) or
                       "/quorvane+0x" in frame for frame in frames)
            if ours:
                findings.append("\n".join(record))
            record = []
    return findings


def sanitized(program):
    with open(program, "rb") as binary:
        return b"__asan_init" in binary.read()
