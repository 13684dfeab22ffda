#!/usr/bin/env python3
"""Checks the layering of the source tree from its #include lines.

The system's code (base/ app/ engine/ render/ model/) may include the Windows-named headers
(platform/include/), our D3DX headers (platform/d3dx/include/), the host seams' headers (the
header at the top of platform/path/, platform/file/, platform/clock/), the C++ standard library, and its own headers along the arrows in ARROWS.
The platform never includes the system's code; benchmarks and fuzz targets include nothing of
tests/ but its support library. Within the platform, the device's rules (d3d8/) include neither
backend and each backend (d3d8_gl/, d3d8_null/) leaves the other alone, each of the three keeps
to its own namespace (platform::d3d8, platform::d3d8_gl, platform::d3d8_null), and every folder
lays its sources out by host (a subfolder is linux/, windows/ or web/; a seam's top level holds
only its headers), and each folder of tests/platform/ tests the platform folder of its name. Each refused line is printed as
"file:line: reason" and the exit code is 1.

  tools/check-layers.py [--root DIR]          check, silent when everything is in place
  tools/check-layers.py --graph [--root DIR]  print which folder includes which, and how often
"""

import argparse
import os
import re
import sys

SYSTEM = ["base", "app", "engine", "render", "model"]

# The folders each system folder may include from: the log at the bottom, the entry point's
# folder at the top, nothing pointing back down to up.
ARROWS = {
    "base": set(),
    "model": {"base"},
    "render": {"base"},
    "engine": {"base", "render", "model"},
    "app": {"base", "engine", "render", "model"},
}

# Files that hold member functions of a class declared in another folder, and so include that
# class's header against the arrows (each is named in the class's header).
MEMBERS_ELSEWHERE = {
    "render/scenes.cpp": {"engine"},
}

# Programs around the system that share the tests' doubles.
HARNESSES = ["bench", "fuzz"]

# The host seams: folders of platform/ whose top-level headers the system's code may include,
# with a body per host in a subfolder of the host's name.
SEAMS = ["path", "file", "clock"]

# What the system's code may see of the platform: headers only, directly in these folders (not
# in their subfolders, which hold a host's bodies).
PLATFORM_HEADER_DIRS = ["platform/include", "platform/d3dx/include"] + \
    ["platform/" + seam for seam in SEAMS]

# The device's layers: the namespace each folder declares, and the folders it may not include.
DEVICE_LAYERS = {
    "platform/d3d8": ("d3d8", {"d3d8_gl", "d3d8_null"}),
    "platform/d3d8_gl": ("d3d8_gl", {"d3d8_null"}),
    "platform/d3d8_null": ("d3d8_null", {"d3d8_gl"}),
}

# The subfolders a platform folder may have: one per host, and D3DX's public headers.
HOSTS = {"linux", "windows", "web"}
OTHER_SUBFOLDERS = {"platform/d3dx": {"include"}}

NAMESPACE = re.compile(r"^\s*namespace\s+([\w:]+)\s*\{")

CXX_STANDARD = set("""
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
    concepts condition_variable coroutine deque exception execution expected filesystem format
    forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
    iterator latch limits list locale map memory memory_resource mutex new numbers numeric
    optional ostream queue random ranges ratio regex scoped_allocator semaphore set
    shared_mutex source_location span sstream stack stdexcept stop_token streambuf string
    string_view strstream syncstream system_error thread tuple type_traits typeindex typeinfo
    unordered_map unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:(<)([^>]*)>|(")([^"]*)"|(.*))')


def sources(root, folder):
    top = os.path.join(root, folder)
    for directory, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(directory, name), root)


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match:
                if match.group(1):
                    yield number, "<", match.group(2).strip()
                elif match.group(3):
                    yield number, '"', match.group(4).strip()
                else:
                    yield number, "?", match.group(5).strip()


def folder_of(path):
    return path.split("/", 1)[0]


def platform_header(root, name):
    for directory in PLATFORM_HEADER_DIRS:
        if os.path.isfile(os.path.join(root, directory, name)):
            return directory
    return None


def resolve(root, path, kind, name):
    """Where an include lands in the tree: a path relative to the root, or None."""
    candidates = []
    if kind == '"':
        candidates.append(os.path.join(os.path.dirname(path), name))
        candidates.append(name)
    for directory in PLATFORM_HEADER_DIRS:
        candidates.append(os.path.join(directory, name))
    if folder_of(path) == "platform":
        candidates.append(os.path.join("platform", name))
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def check_system_line(root, path, kind, name):
    """None when the line is allowed, else the reason it is not."""
    if kind == "?":
        return "an include the check cannot read: name the header literally"
    if kind == "<" and name in CXX_STANDARD:
        return None
    target = resolve(root, path, kind, name)
    if target is None:
        return "<%s> is neither the C++ standard library nor a header of the platform's" % name
    for directory in PLATFORM_HEADER_DIRS:
        if os.path.dirname(target) == directory and target.endswith(".h"):
            return None
    to = folder_of(target)
    if to not in SYSTEM:
        return "%s is outside the headers the system's code may see" % target
    here = folder_of(path)
    if to == here or to in ARROWS[here] or to in MEMBERS_ELSEWHERE.get(path, set()):
        return None
    return "%s/ may not include from %s/ (%s)" % (here, to, name)


def check_platform_line(root, path, kind, name):
    target = resolve(root, path, kind, name) if kind != "?" else None
    first = name.split("/", 1)[0]
    if (target and folder_of(target) in SYSTEM) or (first in SYSTEM and "/" in name):
        return "the platform includes the system's code (%s)" % name
    return None


def check_harness_line(root, path, kind, name):
    """Benchmarks and fuzz targets reach the tests' code only through the shared support library."""
    target = resolve(root, path, kind, name) if kind == '"' else None
    normal = os.path.normpath(name).replace(os.sep, "/")
    inside = (target and target.startswith("tests/")) or normal.startswith("tests/") or \
        "/tests/" in "/" + normal
    if inside and not (target or normal).startswith("tests/support/"):
        return "%s includes from tests/ (%s): use the support library's \"support/...\"" % (
            folder_of(path), name)
    return None


def check_device_layers(root):
    """Each of the device's folders declares only its own namespace below platform and includes
    nothing of the layers it must not see."""
    failures = []
    for folder, (own, refused) in sorted(DEVICE_LAYERS.items()):
        for path in sources(root, folder):
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
            inside_platform = False
            for number, line in enumerate(lines, 1):
                match = NAMESPACE.match(line)
                if not match:
                    continue
                names = match.group(1).split("::")
                if names[0] == "platform":
                    inside_platform = True
                    names = names[1:]
                elif not inside_platform:
                    continue
                if names and names[0] != own:
                    failures.append("%s:%d: namespace %s in %s/: its namespace is platform::%s" %
                                    (path, number, "::".join(names), folder, own))
            for number, kind, name in includes(root, path):
                if name.split("/", 1)[0] in refused and "/" in name:
                    failures.append("%s:%d: %s/ may not include %s" % (path, number, folder, name))
    return failures


def check_host_folders(root):
    """Every platform folder keeps what one host builds in a subfolder named for the host, and a
    seam's top level holds only its headers."""
    failures = []
    top = os.path.join(root, "platform")
    if not os.path.isdir(top):
        return failures
    for name in sorted(os.listdir(top)):
        folder = "platform/" + name
        full = os.path.join(top, name)
        if not os.path.isdir(full):
            continue
        allowed = HOSTS | OTHER_SUBFOLDERS.get(folder, set())
        for entry in sorted(os.listdir(full)):
            if os.path.isdir(os.path.join(full, entry)) and entry not in allowed:
                failures.append("%s/%s/: a platform folder's subfolders are its hosts (%s)" %
                                (folder, entry, ", ".join(sorted(HOSTS))))
            elif name in SEAMS and entry.endswith(SOURCE_SUFFIXES) and not entry.endswith(".h"):
                failures.append("%s/%s: a seam's body belongs in the subfolder of its host" %
                                (folder, entry))
    return failures


def check_test_folders(root):
    """tests/platform/<folder>/ tests platform/<folder>/, which must exist."""
    failures = []
    top = os.path.join(root, "tests", "platform")
    if not os.path.isdir(top):
        return failures
    for name in sorted(os.listdir(top)):
        if os.path.isdir(os.path.join(top, name)) and \
                not os.path.isdir(os.path.join(root, "platform", name)):
            failures.append("tests/platform/%s/: there is no platform/%s/ for it to test" %
                            (name, name))
    return failures


def check(root):
    failures = check_device_layers(root) + check_host_folders(root) + check_test_folders(root)
    for folder in SYSTEM:
        for path in sources(root, folder):
            for number, kind, name in includes(root, path):
                reason = check_system_line(root, path, kind, name)
                if reason:
                    failures.append("%s:%d: %s" % (path, number, reason))
    for folder in HARNESSES:
        for path in sources(root, folder):
            for number, kind, name in includes(root, path):
                reason = check_harness_line(root, path, kind, name)
                if reason:
                    failures.append("%s:%d: %s" % (path, number, reason))
    for path in sources(root, "platform"):
        for number, kind, name in includes(root, path):
            reason = check_platform_line(root, path, kind, name)
            if reason:
                failures.append("%s:%d: %s" % (path, number, reason))
    return failures


def node(root, path, kind, name):
    """The folder an include lands in, for the graph: a system folder, a platform folder, the
    standard library, or the external header itself."""
    if kind == "<" and name in CXX_STANDARD:
        return "c++"
    target = resolve(root, path, kind, name) if kind != "?" else None
    if target is None:
        return "<%s>" % name
    parts = target.split("/")
    if parts[0] != "platform":
        return parts[0]
    for directory in PLATFORM_HEADER_DIRS:
        if os.path.dirname(target) == directory:
            return directory
    return "/".join(parts[:2]) if len(parts) > 2 else "platform"


def graph(root):
    edges = {}
    froms = SYSTEM + ["platform"]
    for folder in froms:
        for path in sources(root, folder):
            parts = path.split("/")
            here = parts[0] if parts[0] != "platform" else "/".join(parts[:2])
            if here.startswith("platform/") and len(parts) == 2:
                here = "platform"
            for directory in PLATFORM_HEADER_DIRS:
                if os.path.dirname(path) == directory:
                    here = directory
            for _, kind, name in includes(root, path):
                there = node(root, path, kind, name)
                if there in ("c++", here):
                    continue
                edges.setdefault(here, {}).setdefault(there, 0)
                edges[here][there] += 1
    lines = []
    for here in sorted(edges, key=lambda f: (f.startswith("platform"), f)):
        targets = edges[here]
        listed = sorted(targets, key=lambda t: (t.startswith("<"), t.startswith("platform"), t))
        lines.append("%-22s -> %s" % (here, ", ".join("%s (%d)" % (t, targets[t]) for t in listed)))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--graph", action="store_true")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if args.graph:
        print("\n".join(graph(root)))
        return 0
    failures = check(root)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
