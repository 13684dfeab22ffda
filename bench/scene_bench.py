#!/usr/bin/env python3
"""Scene benchmark: the real program against a peer engine drawing the same files.

Runs the program (build/run/quorvane), the peer (quorvane_peer, an Irrlicht 1.8 program built
from bench/peer) and, with --baseline, the program of another build, one after the other, round
after round (the order turned over every other round), in the same X server, each with the frame
probe preloaded (bench/probe). Cases: the title screen and the main scene on the demo data, and
the main scene with the level replaced by the generator's stress levels. Like for like: the peer
filters trilinearly as the program does, draws at the program's client size (read from the
program's window) and culls where the program culls; with --culling off or both, rows ending in
"/nocull" draw everything on both sides (the program with QUORVANE_CHUNK_CULLING=0).
Figures per run: CPU time per frame counted over every thread of the process (the headline: it
is the steadier figure on a shared machine), frames per second, the time from starting the
process to its first finished frame, and resident memory at the end of the counted frames.
Printed as medians, with the median of the run-by-run ratios against the peer and the baseline.
--cpus pins every program to the given processors (taskset); --load N runs N busy processes
beside them for the whole run, a loaded machine. The load average is printed with each round.
--peer-env adds to the environment of the baseline's runs (of the peer's without a baseline),
so that
    --baseline build --no-peer --peer-env QUORVANE_GL_PROFILE=es3 --peer-env SDL_VIDEO_X11_FORCE_EGL=1
holds the device's OpenGL ES profile against its default one, same program, same build.

Needs an X display with a window manager: run it under tools/with-xserver.sh, e.g.
    tools/with-xserver.sh python3 bench/scene_bench.py --build build
"""
import argparse
import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

CASES = {
    # name: (screen, stress triangles or None)
    "title": ("title", None),
    "scene": ("scene", None),
    "10k": ("scene", 10_000),
    "100k": ("scene", 100_000),
    "1M": ("scene", 1_000_000),
}
FIGURES = [
    ("cpu_ms_per_frame", "CPU ms/frame", 1.0),
    ("fps", "frames/s", 1.0),
    ("first_frame_ms", "first frame ms", 1.0),
    ("rss_kb", "resident MB", 1.0 / 1024),
]


def stage(build, scratch, triangles):
    """A working directory like build/run; with triangles, the level is the stress level."""
    name = "demo" if triangles is None else "stress%d" % triangles
    target = scratch / name
    if target.exists():
        return target
    shutil.copytree(build / "run", target, ignore=shutil.ignore_patterns("*.log"))
    if triangles is not None:
        level = target / "data" / "objects" / "level"
        shutil.rmtree(level)
        subprocess.run([str(build / "tools" / "assetgen" / "assetgen"), "--stress", str(level),
                        str(triangles)], check=True, stdout=subprocess.DEVNULL)
        (level / "stress.txt").rename(level / "level.txt")
    return target


def read_figures(path):
    figures = {}
    if path.exists():
        for line in path.read_text().splitlines():
            key, _, value = line.partition(" ")
            if value:
                figures[key] = float(value)
            elif key == "end":
                figures["end"] = True
    return figures


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.05)
    raise RuntimeError("timed out waiting for " + what)


def window_of(title):
    out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % title],
                         capture_output=True, text=True, timeout=20).stdout.split()
    return out[-1] if out else None


def enter_scene(workdir):
    """Enter the program's main scene from the title screen with the Return key."""
    window = window_of("Quorvane")
    if not window:
        raise RuntimeError("no window for the program")
    for _ in range(5):
        subprocess.run(["xdotool", "windowactivate", "--sync", window], timeout=10,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "keydown", "--window", window, "Return", "sleep", "0.15",
                        "keyup", "--window", window, "Return"], timeout=10)
        time.sleep(0.5)
        # The title screen is black below its overlays; the scene never is.
        shot = workdir / "probe.txt"
        subprocess.run(["import", "-window", window, "-crop", "64x64+600+400", "-resize",
                        "1x1!", "txt:" + str(shot)], timeout=20, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        text = shot.read_text() if shot.exists() else ""
        if "#000000" not in text.upper():
            return
    raise RuntimeError("the program did not enter its scene")


def client_size(title):
    """The width and height of a program's window, its client area."""
    window = window_of(title)
    if not window:
        return None
    out = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                         text=True, timeout=20).stdout
    for line in out.splitlines():
        if "Geometry:" in line:
            width, _, height = line.split()[-1].partition("x")
            return int(width), int(height)
    return None


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def run_once(command, workdir, screen, probe, warmup, seconds, program, shot=None, extra=None,
             env_extra=None):
    """extra: optional (preload, gl_calls_file, perf_file) for a counting or profiling run."""
    out = workdir / "figures.txt"
    if out.exists():
        out.unlink()
    preload, gl_calls, perf_file = extra or (None, None, None)
    env = dict(os.environ, LD_PRELOAD=str(probe), QVB_OUT=str(out), **(env_extra or {}))
    if preload:
        # The counter stands in for dlsym, whose RTLD_NEXT then means "after the counter":
        # it goes last, so that the probe's own look-ups still find what follows the probe.
        env["LD_PRELOAD"] = "%s:%s" % (probe, preload)
        env["QVB_GL_CALLS"] = str(gl_calls)
    env["QVB_T0_NS"] = str(time.clock_gettime_ns(time.CLOCK_MONOTONIC))
    process = subprocess.Popen(command, cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: "first_frame_ms" in read_figures(out) or process.poll() is not None,
                 120, "the first frame")
        if process.poll() is not None:
            raise RuntimeError("%s ended before drawing" % command[0])
        if program and screen == "scene":
            enter_scene(workdir)
        size = client_size("Quorvane" if program else "Quorvane peer")
        time.sleep(warmup)
        if shot:
            subprocess.run(["import", "-window", window_of("Quorvane" if program else "Quorvane peer"), str(shot)], timeout=20,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        process.send_signal(signal.SIGUSR1)
        if perf_file:
            subprocess.run(["perf", "record", "-q", "-g", "-p", str(process.pid), "-o",
                            str(perf_file), "--", "sleep", str(seconds)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            time.sleep(seconds)
        process.send_signal(signal.SIGUSR2)
        wait_for(lambda: "end" in read_figures(out), 30, "the figures")
        process.wait(timeout=30)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    figures = read_figures(out)
    if size:
        figures["width"], figures["height"] = size
    return figures


def start_load(count):
    """count busy processes, unpinned, in their own process group."""
    return [subprocess.Popen([sys.executable, "-c", "while True: pass"], start_new_session=True)
            for _ in range(count)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the CMake build directory")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--warmup", type=float, default=2.0, help="seconds before counting")
    parser.add_argument("--seconds", type=float, default=4.0, help="seconds counted")
    parser.add_argument("--cases", default=",".join(CASES),
                        help="comma-separated subset; NAME/nocull for one row without culling")
    parser.add_argument("--culling", choices=("on", "off", "both"), default="on",
                        help="rows with culling on both sides, off on both sides, or both")
    parser.add_argument("--cpus", help="pin every program to these processors, e.g. 0,1")
    parser.add_argument("--load", type=int, default=0,
                        help="busy processes to run beside the programs (a loaded machine)")
    parser.add_argument("--no-peer", action="store_true", help="the program alone")
    parser.add_argument("--baseline", metavar="BUILD",
                        help="the program of another build directory as well (a before/after "
                        "run beside the peer)")
    parser.add_argument("--peer-env", action="append", default=[], metavar="NAME=VALUE",
                        help="add to the environment of the baseline's runs (the peer's without "
                        "a baseline)")
    parser.add_argument("--screenshots", help="directory for one PNG per case and program")
    parser.add_argument("--gl-calls", metavar="DIR",
                        help="count the program's GL calls per frame (bench/probe/gl_calls.cpp) "
                        "into DIR, one file per case; the first round's figures are then no "
                        "timings")
    parser.add_argument("--perf", metavar="DIR",
                        help="record the counted seconds of each first-round run with perf "
                        "into DIR")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("scene_bench: no X display; run it under tools/with-xserver.sh")
    build = pathlib.Path(args.build).resolve()
    probe = build / "bench" / "probe" / "quorvane_frame_probe.so"
    peer = build / "bench" / "peer" / "quorvane_peer"
    counter = build / "bench" / "probe" / "quorvane_gl_calls.so"
    for needed in (build / "run" / "quorvane", probe):
        if not needed.exists():
            sys.exit("scene_bench: %s is missing; build with -DQUORVANE_BENCH=ON" % needed)
    baseline = pathlib.Path(args.baseline).resolve() if args.baseline else None
    use_peer = not args.no_peer and peer.exists()
    if not use_peer and not args.no_peer:
        print("scene_bench: no peer program (Irrlicht not installed?); the program alone")
    cullings = {"on": [True], "off": [False], "both": [True, False]}[args.culling]
    cases = []
    for token in (c for c in args.cases.split(",") if c):
        base, _, suffix = token.partition("/")
        if base not in CASES or suffix not in ("", "nocull"):
            sys.exit("scene_bench: no case %s" % token)
        cases += [(base, False)] if suffix else [(base, cull) for cull in cullings]
    who_all = ["program"] + (["baseline"] if baseline else []) + (["peer"] if use_peer else [])
    pin = ["taskset", "-c", args.cpus] if args.cpus else []
    peer_env = dict(item.partition("=")[::2] for item in args.peer_env)

    def name(case):
        return case[0] + ("" if case[1] else "/nocull")

    results = {(name(c), who): [] for c in cases for who in who_all}
    sizes = {}
    load = start_load(args.load)
    print("cores %s, %d busy processes beside; load average %.1f at the start" %
          (args.cpus or "all %d" % os.cpu_count(), args.load, load_average()), flush=True)
    try:
        with tempfile.TemporaryDirectory(prefix="scene-bench-") as scratch:
            scratch = pathlib.Path(scratch)
            names = sorted({c for c, _ in cases}, key=list(CASES).index)
            dirs = {c: stage(build, scratch, CASES[c][1]) for c in names}
            if baseline:
                (scratch / "baseline").mkdir()
                base_dirs = {c: stage(baseline, scratch / "baseline", CASES[c][1])
                             for c in names}
            for round_index in range(args.rounds):
                for case in cases:
                    label = name(case)
                    base, culled = case
                    screen = CASES[base][0]
                    runs = list(who_all)
                    if round_index % 2:
                        runs.reverse()
                    # The peer draws at the program's client size, measured on its window.
                    if "peer" in runs and label not in sizes:
                        runs.remove("peer")
                        runs.append("peer")
                    for who in runs:
                        if who == "peer":
                            width, height = sizes.get(label, (800, 600))
                            command = [str(peer), screen, str(width), str(height),
                                       "cull" if culled else "nocull"]
                            workdir = dirs[base]
                        else:
                            workdir = dirs[base] if who == "program" else base_dirs[base]
                            command = [str(workdir / "quorvane")]
                        shot = None
                        if args.screenshots and round_index == 0:
                            os.makedirs(args.screenshots, exist_ok=True)
                            shot = pathlib.Path(args.screenshots).resolve() / (
                                "%s-%s.png" % (label.replace("/", "-"), who))
                        extra = None
                        if round_index == 0 and (args.gl_calls or args.perf):
                            stem = "%s-%s" % (label.replace("/", "-"), who)
                            calls = perf = None
                            if args.gl_calls and who != "peer":  # the peer calls GL directly
                                os.makedirs(args.gl_calls, exist_ok=True)
                                calls = pathlib.Path(args.gl_calls).resolve() / (stem + ".txt")
                            if args.perf:
                                os.makedirs(args.perf, exist_ok=True)
                                perf = pathlib.Path(args.perf).resolve() / (stem + ".data")
                            extra = (counter if calls else None, calls, perf)
                        env_extra = {} if culled else {"QUORVANE_CHUNK_CULLING": "0"}
                        if who == ("baseline" if baseline else "peer"):
                            env_extra.update(peer_env)
                        figures = run_once(pin + command, workdir, screen, probe, args.warmup,
                                           args.seconds, who != "peer", shot, extra, env_extra)
                        if who == "program" and "width" in figures:
                            sizes[label] = (int(figures["width"]), int(figures["height"]))
                        results[(label, who)].append(figures)
                        print("round %d %-11s %-8s %7.2f CPU ms/frame %6.1f frames/s  %dx%d  "
                              "load %.1f" %
                              (round_index + 1, label, who, figures.get("cpu_ms_per_frame", 0),
                               figures.get("fps", 0), figures.get("width", 0),
                               figures.get("height", 0), load_average()), flush=True)
    finally:
        for process in load:
            process.kill()
            process.wait()

    print("\nMedians of %d rounds, %.0f s counted after %.0f s, cores %s, %d busy processes "
          "beside; load average %.1f at the end; a ratio is the median of the run-by-run "
          "ratios" % (args.rounds, args.seconds, args.warmup, args.cpus or "all", args.load,
                      load_average()))
    others = [w for w in who_all if w != "program"]
    pairs = [("program", w) for w in others] + (
        [("baseline", "peer")] if baseline and use_peer else [])
    header = "%-11s %-15s" % ("case", "figure") + "".join(" %10s" % w for w in who_all)
    header += "".join(" %14s" % ("%s/%s" % (a[:4], b[:4])) for a, b in pairs)
    print(header)
    for case in cases:
        label = name(case)
        for key, text, scale in FIGURES:
            values = {w: [r[key] * scale for r in results[(label, w)] if key in r]
                      for w in who_all}
            if not values["program"]:
                continue
            row = "%-11s %-15s" % (label, text)
            row += "".join(" %10.1f" % statistics.median(values[w]) if values[w] else
                           " %10s" % "-" for w in who_all)
            for a, b in pairs:
                ratios = [x / y for x, y in zip(values[a], values[b]) if y]
                row += " %13.2fx" % statistics.median(ratios) if ratios else " %14s" % "-"
            print(row)


if __name__ == "__main__":
    main()
