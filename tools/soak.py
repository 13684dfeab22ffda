#!/usr/bin/env python3
"""Soak run: drives the real program for a chosen time and watches its resident memory.

Runs <run-dir>/quorvane in a private copy of its working directory on the current X display
(use tools/with-xserver.sh without one) and, until the time is up, does what a restless user
does: holds and taps the arrow keys and W, A, S, D, moves the mouse, enters the main scene with
Enter and returns with Escape, and now and then gives the focus to another window and takes it
back. Every few seconds it samples VmRSS from /proc/<pid>/status.

Escape on the title screen ends the program and keys act on every 30 Hz tick on which they are
down, so Escape is only ever pressed once the main scene is certain (right after a long Enter)
and then only for less than one tick; the state after it is taken as unknown until the next
Enter.

Verdict: the first minute (or the first third of a shorter run) is warm-up. The samples after
it are split into thirds; resident memory has grown when the maximum of the last third exceeds
the maximum of the first third by more than --threshold-kib (default 4096 KiB) or 2 % of that
maximum, whichever is larger. The run also fails when the program dies before the end, or does
not end with exit code 0 and "----- Program Successful -----" after its window is closed.

Usage: soak.py --run-dir build/run [--seconds 600] [--seed N] [--interval 3] [--csv FILE]
       [--screenshot-dir DIR]
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

KEYS_MOVE = ["Up", "Down", "Left", "Right", "w", "a", "s", "d"]
SUCCESS_LINE = "----- Program Successful -----"


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def xdotool(*args, check=False):
    # Bounded: "windowactivate --sync" waits for ever when the window manager refuses the
    # activation, which on a loaded machine stalled a whole run.
    try:
        return subprocess.run(["xdotool", *map(str, args)], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, check=check, timeout=10)
    except subprocess.TimeoutExpired:
        return subprocess.CompletedProcess(args, returncode=1, stdout="")


class Sampler(threading.Thread):
    """Samples the program's resident memory on a steady clock, whatever the driver is doing."""

    def __init__(self, pid, interval, start):
        super().__init__(daemon=True)
        self.pid, self.interval, self.start_time = pid, interval, start
        self.samples = []
        self.stopping = threading.Event()

    def run(self):
        next_sample = self.start_time
        while not self.stopping.is_set():
            kib = rss_kib(self.pid)
            if kib is not None:
                self.samples.append((time.monotonic() - self.start_time, kib))
            next_sample += self.interval
            self.stopping.wait(max(0.0, next_sample - time.monotonic()))


def find_window(pid, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = xdotool("search", "--onlyvisible", "--pid", pid, "--name", "^Quorvane$")
        ids = found.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.2)
    return None


class Driver:
    def __init__(self, window, rng, screenshot_dir=None):
        self.screenshot_dir = screenshot_dir
        self.shot = set()
        self.window = window
        self.rng = rng
        self.main_scene_certain = False
        self.counts = {"keys": 0, "mouse": 0, "enter": 0, "escape": 0, "focus": 0}

    def shoot(self, name):
        """The first screen of each kind, for a person to look at."""
        if self.screenshot_dir and name not in self.shot:
            self.shot.add(name)
            time.sleep(0.3)
            subprocess.run(["import", "-window", "root",
                            os.path.join(self.screenshot_dir, name + ".png")],
                           stderr=subprocess.DEVNULL)

    def focus(self):
        xdotool("windowactivate", "--sync", self.window)
        xdotool("windowfocus", "--sync", self.window)

    def enter(self):
        # Held over several ticks: certain to be seen, and harmless once in the main scene.
        xdotool("keydown", "Return", "sleep", "0.2", "keyup", "Return")
        self.main_scene_certain = True
        self.counts["enter"] += 1

    def escape(self):
        if not self.main_scene_certain:
            return
        # Shorter than one tick, so at most one tick sees it: back to the title, never past it.
        xdotool("keydown", "Escape", "sleep", "0.015", "keyup", "Escape")
        self.main_scene_certain = False
        self.counts["escape"] += 1

    def move_keys(self):
        keys = self.rng.sample(KEYS_MOVE, self.rng.randint(1, 3))
        hold = self.rng.uniform(0.03, 0.6)
        xdotool(*[a for k in keys for a in ("keydown", k)], "sleep", f"{hold:.3f}",
                *[a for k in keys for a in ("keyup", k)])
        self.counts["keys"] += 1

    def mouse(self):
        for _ in range(self.rng.randint(1, 8)):
            dx, dy = self.rng.randint(-60, 60), self.rng.randint(-40, 40)
            xdotool("mousemove_relative", "--", dx, dy)
            time.sleep(0.01)
        self.counts["mouse"] += 1

    def steal_focus(self):
        other = subprocess.Popen(["xmessage", "-geometry", "+200+200", "soak: focus elsewhere"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            ids = []
            for _ in range(20):
                time.sleep(0.1)
                ids = xdotool("search", "--pid", other.pid, "--class", "xmessage").stdout.split()
                if ids:
                    break
            if ids:
                xdotool("windowactivate", ids[0])
                # Keys sent now go to the other window; none may reach the program.
                xdotool("key", "w")
            time.sleep(self.rng.uniform(0.2, 1.0))
        finally:
            other.terminate()
            other.wait()
        self.focus()
        time.sleep(0.2)
        self.counts["focus"] += 1

    def step(self):
        roll = self.rng.random()
        if roll < 0.04:
            self.steal_focus()
        elif roll < 0.10:
            self.enter()
            self.shoot("main-scene")
        elif roll < 0.18:
            if self.main_scene_certain:
                self.escape()
                time.sleep(0.3)
                self.shoot("after-escape")
        elif roll < 0.55:
            self.move_keys()
        else:
            self.mouse()
        time.sleep(self.rng.uniform(0.0, 0.1))


def verdict(samples, warmup, threshold_kib):
    after = [(t, kib) for t, kib in samples if t >= warmup]
    if len(after) < 3:
        return False, "too few samples after warm-up", {}
    third = max(1, len(after) // 3)
    first = max(kib for _, kib in after[:third])
    last = max(kib for _, kib in after[-third:])
    growth = last - first
    allowed = max(threshold_kib, first * 0.02)
    n = len(after)
    mean_t = sum(t for t, _ in after) / n
    mean_k = sum(k for _, k in after) / n
    var_t = sum((t - mean_t) ** 2 for t, _ in after)
    slope = (sum((t - mean_t) * (k - mean_k) for t, k in after) / var_t * 60) if var_t else 0.0
    figures = {"first_third_max_kib": first, "last_third_max_kib": last, "growth_kib": growth,
               "allowed_kib": int(allowed), "slope_kib_per_min": round(slope, 1),
               "samples_after_warmup": n}
    ok = growth <= allowed
    return ok, ("resident memory steady" if ok else "resident memory grew"), figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--run-dir", required=True)
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--interval", type=float, default=3.0)
    parser.add_argument("--threshold-kib", type=int, default=4096)
    parser.add_argument("--csv", default=None)
    parser.add_argument("--keep", action="store_true", help="keep the working copy")
    parser.add_argument("--screenshot-dir", default=None,
                        help="save the first main-scene and after-Escape screens here")
    args = parser.parse_args()

    if not os.environ.get("DISPLAY"):
        sys.exit("soak: no DISPLAY; run it under tools/with-xserver.sh")
    run_dir = os.path.abspath(args.run_dir)
    if not os.access(os.path.join(run_dir, "quorvane"), os.X_OK):
        sys.exit(f"soak: no program at {run_dir}/quorvane")
    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)

    work = tempfile.mkdtemp(prefix="quorvane-soak-")
    shutil.copytree(run_dir, work, dirs_exist_ok=True)
    log_path = os.path.join(work, "log", "logfile.log")
    if os.path.exists(log_path):
        os.remove(log_path)
    print(f"soak: {args.seconds:.0f}s, seed {seed}, working copy {work}", flush=True)

    stderr_path = os.path.join(work, "stderr.txt")
    with open(stderr_path, "w") as stderr:
        proc = subprocess.Popen(["./quorvane"], cwd=work, stdout=subprocess.DEVNULL,
                                stderr=stderr)
    failures = []
    samples = []
    driver = None
    try:
        window = find_window(proc.pid, 30)
        if not window:
            failures.append("no window appeared within 30 s")
        else:
            driver = Driver(window, rng, args.screenshot_dir)
            driver.focus()
            start = time.monotonic()
            sampler = Sampler(proc.pid, args.interval, start)
            sampler.start()
            samples = sampler.samples
            try:
                while True:
                    now = time.monotonic()
                    if proc.poll() is not None:
                        failures.append(f"the program ended after {now - start:.0f}s "
                                        f"(exit code {proc.returncode})")
                        break
                    if now - start >= args.seconds:
                        break
                    driver.step()
            finally:
                sampler.stopping.set()
                sampler.join()
    finally:
        if proc.poll() is None:
            subprocess.run(["wmctrl", "-i", "-c", driver.window] if driver else ["true"],
                           stderr=subprocess.DEVNULL)
            try:
                proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                failures.append("the program did not end within 30 s of closing its window")
                proc.kill()
                proc.wait()
            else:
                if proc.returncode != 0:
                    failures.append(f"exit code {proc.returncode} after closing the window")

    log = open(log_path, errors="replace").read() if os.path.exists(log_path) else ""
    if not failures and SUCCESS_LINE not in log:
        failures.append("the log does not end the run successfully")

    if args.csv:
        with open(args.csv, "w") as out:
            out.write("seconds,vmrss_kib\n")
            out.writelines(f"{t:.1f},{k}\n" for t, k in samples)
    print("soak: rss samples (s:KiB): " +
          " ".join(f"{t:.0f}:{k}" for t, k in samples), flush=True)
    if driver:
        print("soak: actions " + ", ".join(f"{k} {v}" for k, v in driver.counts.items()))
    warmup = min(60.0, args.seconds / 3)
    ok, message, figures = verdict(samples, warmup, args.threshold_kib)
    print(f"soak: warm-up {warmup:.0f}s; " + ", ".join(f"{k} {v}" for k, v in figures.items()))
    if not ok:
        failures.append(message)
    if failures:
        print("soak: FAILED: " + "; ".join(failures), file=sys.stderr)
        print("soak: log tail:\n" + "\n".join(log.splitlines()[-15:]), file=sys.stderr)
        err = open(stderr_path, errors="replace").read()
        if err:
            print("soak: program stderr:\n" + err[-3000:], file=sys.stderr)
        print(f"soak: working copy kept at {work}", file=sys.stderr)
        return 1
    print(f"soak: passed: {message}")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
