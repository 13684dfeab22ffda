"""The processes the harness starts: each ended by its id, none outliving the harness, and
what the threads of one that stopped moving are doing."""

import ctypes
import os
import pathlib
import re
import shutil
import signal
import subprocess

from .core import Failure


def _die_with_parent():
    """In the child before exec: ask the kernel to end it when the harness dies, so that not
    even a harness killed by a time-out leaves an X server or the program behind."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def start_process(args, memory_limit=None, **options):
    """subprocess.Popen(args, **options), ended with the harness; memory_limit bounds its data
    memory (bytes, RLIMIT_DATA)."""
    def before_exec():
        _die_with_parent()
        if memory_limit:
            # The data limit rather than the address space: it bounds what the process takes
            # without counting the address space a sanitizer reserves and never touches.
            import resource
            resource.setrlimit(resource.RLIMIT_DATA, (memory_limit, memory_limit))
    return subprocess.Popen(args, preexec_fn=before_exec, **options)


def end_process(process, grace=3.0):
    """Ends one process we started, by its id: SIGTERM, then SIGKILL after `grace` seconds."""
    if process is None or process.poll() is not None:
        return
    try:
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass
    except ProcessLookupError:
        pass


def run(args, env, timeout=10.0, check=False):
    """Runs a short helper (xdotool, wmctrl ...) and returns (code, stdout text)."""
    try:
        done = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout, text=True)
    except subprocess.TimeoutExpired:
        raise Failure("%s took longer than %.0f s" % (" ".join(args), timeout))
    if check and done.returncode != 0:
        raise Failure("%s failed (%d): %s" % (" ".join(args), done.returncode, done.stderr.strip()))
    return done.returncode, done.stdout


_C_LIBRARY_INTERNALS = ("__futex", "__GI_", "___pthread", "__pthread", "_int_", "__libc", "__lll",
                        "lll_", "futex_")


def frame_function(line):
    """The function a gdb backtrace line names ("#3  0x... in f (args) at file" or "#0  f (args)
    at file"), with the library for a frame without symbols."""
    text = line.split(None, 1)[1] if " " in line else line
    if re.match(r"0x[0-9a-f]+ in ", text):
        text = text.split(" in ", 1)[1]
    name = text.replace("(anonymous namespace)", "{anonymous}")
    while True:  # without template arguments, which say little and take a line
        shorter = re.sub(r"<[^<>]*>", "", name)
        if shorter == name:
            break
        name = shorter
    # Up to the first parenthesis: the arguments with debugging information, the parameter
    # types without.
    name = name.split("(", 1)[0].strip().replace("{anonymous}", "(anonymous namespace)")
    if name == "??":
        library = re.search(r" from (\S+)", text)
        name = "?? in " + os.path.basename(library.group(1)) if library else name
    return name


def thread_stacks(pid, save_to):
    """What every thread of process `pid` and of its children is doing, for a failure that
    waited on a program that stopped moving: gdb's backtraces in full into `save_to`, and as
    the answer one line per distinct stack, innermost frame first, with how many threads share
    it. Empty where gdb is missing or may not attach."""
    if not shutil.which("gdb"):
        return ""
    pids = [pid]
    for one in pids:  # and their children in turn (a box's is its thread's, not the process's)
        for children in pathlib.Path("/proc/%d/task" % one).glob("*/children"):
            try:
                pids += [int(c) for c in children.read_text().split()]
            except (OSError, ValueError):
                pass
    summary = []
    for one in pids:
        try:
            done = subprocess.run(["gdb", "-nx", "-batch", "-p", str(one), "-ex",
                                   "thread apply all bt 12"], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, timeout=60, text=True)
        except (OSError, subprocess.TimeoutExpired):
            continue
        with open(save_to, "a") as out:
            out.write("=== process %d\n%s\n" % (one, done.stdout))
        stacks = []
        for line in done.stdout.splitlines():
            if line.startswith("Thread "):
                stacks.append([])
            elif line.startswith("#") and stacks:
                stacks[-1].append(frame_function(line))
        counts = {}
        for frames in stacks:
            # The C library's own frames (__futex_..., _int_malloc) say less than their callers.
            named = [f for f in frames if not f.startswith(_C_LIBRARY_INTERNALS)] or frames
            key = " < ".join(named[:8])
            counts[key] = counts.get(key, 0) + 1
        for key, count in counts.items():
            summary.append("  process %d, %d thread%s: %s" % (one, count, "s" * (count > 1),
                                                              key))
    return ("\nthreads:\n" + "\n".join(summary)) if summary else ""
