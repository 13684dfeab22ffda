#!/usr/bin/env python3
"""Scene benchmark: the real program against a peer engine drawing the same files.

Runs the program (build/run/quorvane) and the peer (quorvane_peer, an Irrlicht 1.8 program
built from bench/peer) one after the other, round after round, in the same X server, each with
the frame probe preloaded (bench/probe). Cases: the title screen and the main scene on the demo
data, and the main scene with the level replaced by the generator's stress levels. Figures per
run: frames per second, CPU time per frame counted over every thread of the process, the time
from starting the process to its first finished frame, and resident memory at the end of the
counted frames. Printed as medians, with the median of the run-by-run ratios program/peer.
With --baseline, the program of another build takes the peer's place (a before/after run);
--peer-env adds to the environment of the runs in the peer's place, so that
    --baseline build --peer-env QUORVANE_GL_PROFILE=es3 --peer-env SDL_VIDEO_X11_FORCE_EGL=1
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
    ("fps", "frames/s", 1.0),
    ("cpu_ms_per_frame", "CPU ms/frame", 1.0),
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


def run_once(command, workdir, screen, probe, warmup, seconds, program, shot=None, extra=None,
             more_env=None):
    """extra: optional (preload, gl_calls_file, perf_file) for a counting or profiling run;
    more_env: variables added to the run's environment."""
    out = workdir / "figures.txt"
    if out.exists():
        out.unlink()
    preload, gl_calls, perf_file = extra or (None, None, None)
    env = dict(os.environ, LD_PRELOAD=str(probe), QVB_OUT=str(out))
    env.update(more_env or {})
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
    return read_figures(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the CMake build directory")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--warmup", type=float, default=2.0, help="seconds before counting")
    parser.add_argument("--seconds", type=float, default=4.0, help="seconds counted")
    parser.add_argument("--cases", default=",".join(CASES), help="comma-separated subset")
    parser.add_argument("--no-peer", action="store_true", help="the program alone")
    parser.add_argument("--baseline", metavar="BUILD",
                        help="in the peer's place, the program of another build directory")
    parser.add_argument("--peer-env", action="append", default=[], metavar="NAME=VALUE",
                        help="add to the environment of the runs in the peer's place")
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
    use_peer = not args.no_peer and (peer.exists() or baseline)
    if not use_peer and not args.no_peer:
        print("scene_bench: no peer program (Irrlicht not installed?); the program alone")
    cases = [c for c in args.cases.split(",") if c]

    results = {(c, who): [] for c in cases for who in ("program", "peer")}
    with tempfile.TemporaryDirectory(prefix="scene-bench-") as scratch:
        scratch = pathlib.Path(scratch)
        dirs = {c: stage(build, scratch, CASES[c][1]) for c in cases}
        if baseline:
            (scratch / "baseline").mkdir()
            base_dirs = {c: stage(baseline, scratch / "baseline", CASES[c][1]) for c in cases}
        for round_index in range(args.rounds):
            for case in cases:
                screen = CASES[case][0]
                runs = [("program", [str(dirs[case] / "quorvane")])]
                if baseline:
                    runs.append(("peer", [str(base_dirs[case] / "quorvane")]))
                elif use_peer:
                    runs.append(("peer", [str(peer), screen]))
                if round_index % 2:
                    runs.reverse()
                for who, command in runs:
                    shot = None
                    if args.screenshots and round_index == 0:
                        os.makedirs(args.screenshots, exist_ok=True)
                        shot = pathlib.Path(args.screenshots).resolve() / (
                            "%s-%s.png" % (case, who))
                    extra = None
                    if round_index == 0 and (args.gl_calls or args.perf):
                        stem = "%s-%s" % (case, who)
                        calls = perf = None
                        if args.gl_calls and who == "program":  # the peer calls GL directly
                            os.makedirs(args.gl_calls, exist_ok=True)
                            calls = pathlib.Path(args.gl_calls).resolve() / (stem + ".txt")
                        if args.perf:
                            os.makedirs(args.perf, exist_ok=True)
                            perf = pathlib.Path(args.perf).resolve() / (stem + ".data")
                        extra = (counter if calls else None, calls, perf)
                    as_program = who == "program" or baseline is not None
                    workdir = dirs[case] if who == "program" else (base_dirs[case] if baseline
                                                                   else dirs[case])
                    more_env = dict(v.split("=", 1) for v in args.peer_env) if who == "peer" else None
                    figures = run_once(command, workdir, screen, probe, args.warmup, args.seconds,
                                       as_program, shot, extra, more_env)
                    results[(case, who)].append(figures)
                    print("round %d %-6s %-7s %6.1f frames/s %7.2f CPU ms/frame" %
                          (round_index + 1, case, who, figures.get("fps", 0),
                           figures.get("cpu_ms_per_frame", 0)), flush=True)

    print("\nMedians of %d rounds, %.0f s counted after %.0f s; ratio = median of the "
          "run-by-run program/peer ratios" % (args.rounds, args.seconds, args.warmup))
    print("%-6s %-15s %10s %10s %8s" % ("case", "figure", "program", "peer", "ratio"))
    for case in cases:
        for key, label, scale in FIGURES:
            ours = [r[key] * scale for r in results[(case, "program")] if key in r]
            theirs = [r[key] * scale for r in results[(case, "peer")] if key in r]
            row = "%-6s %-15s %10.1f" % (case, label, statistics.median(ours)) if ours else None
            if not row:
                continue
            if theirs:
                ratios = [a / b for a, b in zip(ours, theirs) if b]
                row += " %10.1f %7.2fx" % (statistics.median(theirs), statistics.median(ratios))
            print(row)


if __name__ == "__main__":
    main()
