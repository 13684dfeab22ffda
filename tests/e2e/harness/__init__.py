"""End-to-end harness: drives the real `quorvane` program on a real display server and reads
what it left. Scripts `import harness` and use only the names below; the modules behind them
(and every name with a leading underscore) are the harness's own (`ctest -L boundary` checks).

Offers:
- runs of the program (Program) in a fresh copy of the run directory, on a host: the Linux
  build, or the Windows build under Wine (hosts.py says how to add another)
- keys and pointer sent to the program's window, the focus, other windows, message boxes
- screenshots (kept among the artifacts) and pixels: one reader (read_pixels) and fast grabs
- the log and the program's output; the lines a run logs, for building expected logs
- checks that record a failure and go on, waits with a time-out, artifacts per test
- the demo's screens: which one a frame shows, where the read-out and the title model draw,
  how far two pictures of a screen agree (scenes.py)
- the sanitizer build's options and findings
Does not offer:
- sleeps in place of waits on what the program shows (wait_frame, press_until do that)
- a shared display: every script gets a private Xvfb with openbox, stopped at exit
- processes left behind: each one the harness starts is ended by its id

Python 3 standard library only. External programs used: Xvfb, openbox, xdotool, wmctrl,
xwininfo, xprop, xmessage (x11-utils) and convert/import (imagemagick); tools/deps.sh installs
them. A test is a plain script tests/e2e/test_*.py that exits non-zero on failure; CTest
registers each one under the label "e2e". The usual shape:

    import harness

    def test_close_through_window_manager(h):
        with h.program() as q:                 # a fresh copy of the run directory
            q.config(width=640, height=480)    # rewrite system/config.cfg
            q.start()
            q.wait_window()                    # the window named "Quorvane"
            q.close_window()                   # as the window manager's close button
            h.check_equal(q.wait_exit(), 0, "exit code")
            h.check(q.log().endswith(harness.LOG_SUCCESSFUL), "last log line")

    harness.main(test_close_through_window_manager)

API (kept stable; add to it, do not change what is here):

harness.main(*tests)
    Runs each test function with a Harness, prints PASS/FAIL lines, exits 1 when any failed.
    A failed check or a Failure raised in a test fails that test and the run goes on.
    Command line: test names to run only those.
harness.main_parallel(*tests)   the same, each test in a child process of its own (with its own
                                 X server), $QUORVANE_FAULT_JOBS (default 2) at a time
harness.Failure                  the exception a test ends on

Harness (`h`), one per test function:
    h.name                       the test's name
    h.display                    the X display the programs run on (":N")
    h.artifacts                  directory for this test's files
                                 ($QUORVANE_ARTIFACTS/<script>/<test>)
    h.program(run_dir=None, host=None)   a Program in a fresh temporary copy of the run
                                 directory ($QUORVANE_RUN_DIR, default build/run), its log/
                                 empty; use it with `with`. host: a name of harness.HOSTS
                                 (default: from the run directory, see hosts.py)
    h.check(condition, message)  records a failure (the test goes on) when condition is false
    h.check_equal(actual, expected, message)   the same, showing both values (bytes as diffs)
    h.fail(message)              raises Failure: the test ends here
    h.wait_until(predicate, timeout, what)   polls predicate() until true; Failure on time-out
    h.keep(name, content)        writes a file (bytes or str) into h.artifacts; its path
    h.end_with_test(thing)       thing.stop() is called when the test ends
    h.screenshot(name, crop=None)   PNG of the whole screen (or of crop=(x, y, width, height))
                                 into h.artifacts; returns its path
    h.windows()                  (id, pid or 0, title) of every managed window
    h.focus_other_window()       opens a small window of another program (xmessage) and gives
                                 it the keyboard focus; returns its window id (closed when the
                                 test ends)
    h.active_window()            the id of the window that has the focus, or None
    h.move_pointer(x, y)         the pointer to (x, y) of the screen
    h.move_pointer_relative(dx, dy)   relative pointer motion
    h.tap(key, seconds=0.01)     keydown and keyup in one go, to whatever window has the focus
    h.pointer()                  (x, y) of the pointer on the screen
    h.kill_x_server()            kills the private X server at once (SIGKILL), as when the
                                 display dies under the program; the next test gets a new one
    h.xdotool(*args)             runs xdotool on the test's X display (to whatever window has
                                 the focus); returns its output; Failure when it fails. X only,
                                 for what no method offers: no script needs it today

Program (`q`), the program in its temporary working directory:
    q.workdir                    pathlib.Path of the working directory (system/, log/, data/)
    q.host                       its host; q.host.name is "linux" or "windows"
    q.windows                    True for the Windows build
    q.config(windowed=1, width=800, height=600, colordepth=32, multisample=0, showfps=1)
                                 writes system/config.cfg in the layout of the default file
    q.write_config(text)         writes system/config.cfg with exactly this text (str or bytes)
    q.remove_config()            removes system/config.cfg
    q.remove_log_dir()           removes log/ (so OpenLog fails)
    q.remove(relative_path)      removes a file or directory under the working directory
    q.start(display=True, env=None, memory_limit=None, count_frames=False)   starts the
                                 program there, stdout and stderr to files; display=False runs
                                 it with no display server at all; memory_limit limits its data
                                 memory (bytes, RLIMIT_DATA); count_frames=True preloads the
                                 frame counter (tests/e2e/preload/frames.c, Linux build only)
    q.start_another(stderr_path, env=None)   one more copy in the same directory; returns an
                                 Instance (pid, wait_exit(timeout=20), stop())
    q.pid                        the process id; q.send_signal(number) signals it
    q.frames()                   (frames presented, waits) so far, from the frame counter: a
                                 present swaps, or, while the window is minimised or hidden,
                                 waits about a display frame instead (the waits count every
                                 SDL_Delay, those of the window's showing at start-up too)
    q.running()                  True while the process has not ended
    q.wait_window(timeout=20)    id of the program's window titled "Quorvane" once mapped;
                                 Failure (with the program's stderr) on time-out
    q.window_id                  the id found by wait_window
    q.windows_named(title)       ids of the windows on the program's screen with this title
    q.window_title()             the window's title (_NET_WM_NAME / WM_NAME)
    q.window_property(name)      the screen's text for one property of the window (xprop)
    q.outer_geometry()           (x, y, width, height) of the window with its frame
    q.client_geometry()          (x, y, width, height) of the client area
    q.frame_extents()            (left, right, top, bottom) from _NET_FRAME_EXTENTS
    q.screen_area()              (x, y, width, height) of the screen the program shows on: the
                                 X screen, or weston's output on the X screen
    q.focus()                    activates the program's window (gives it the keyboard focus)
    q.has_focus()                True when the program's window has the keyboard focus
    q.minimise() / q.restore()   minimises the window; shows it again with the focus
    q.close_window(window=None)  asks the window manager to close the program's window (or the
                                 window given, a box say)
    q.destroy_window()           destroys the window from another client (XDestroyWindow)
    q.kill_client()              has the server drop the program's connection (XKillClient)
    q.key(*keys, delay_ms=None)  press and release each key ("Return", "Escape", "w", "Left"
                                 ...) with the window focused
    q.keydown(key) / q.keyup(key)   hold and release a key
    q.hold(key, seconds)         keydown, wait, keyup
    q.tap(key, seconds=0.01)     keydown and keyup in one go: a tap shorter than a tick
    q.mouse_move_relative(dx, dy)   relative pointer motion
    q.wait_message_box(caption, timeout=20)   waits for a message box window whose title is
                                 the caption; returns a MessageBox
    q.message_boxes()            every box the program reported so far, as MessageBox records
                                 (caption, text), in order (Windows: those wait_message_box found)
    q.dismiss(box)               presses Return in the box and waits until it is gone
    q.answer(window, key="Return")   gives one window the focus and presses a key there
    q.wait_exit(timeout=20)      the exit code; Failure on time-out (the process is killed)
    q.stop()                     ends the process (SIGTERM, then SIGKILL) if it still runs
    q.stdout() / q.stderr()      what the program wrote so far (str)
    q.log()                      bytes of log/logfile.log, or None when there is no file
                                 (or when log/logfile.log is not a file, e.g. a directory)
    q.log_lines()                the log split after each b"\\n" (each line keeps its b"\\n")
    q.screenshot(name)           PNG of the program's client area, as the screen shows it, into
                                 the artifacts; returns its path
    q.pixels(name, size=None)    the same screenshot, read back as Pixels (resampled to
                                 size=(width, height) when given)
    q.grab(geometry=None)        Pixels of the client area as the screen shows it now, read
                                 straight from the X server in a few milliseconds (no file);
                                 geometry: the client_geometry() to read, saving the look-up
    q.start_on_title(width=640, height=480, showfps=0)   config, start, wait_window,
                                 wait_engine and focus: the title screen, ready for keys
    q.wait_engine(timeout=30)    waits for harness.INIT_DONE in the log, the end of the start-up;
                                 Failure (with stderr) when the program ends first
    q.wait_frame(since=None, timeout=30)   the client area (Pixels) once it differs from
                                 `since` (default: what it shows at the call): a frame presented
                                 after the call. None when the program ends first. Both scenes
                                 change from frame to frame (the title model and the clouds
                                 turn), so this is how a test waits for the program to have
                                 drawn what follows an input instead of sleeping
    q.plant_log(kind, outside)   puts something other than the program's own file at the log's
                                 name in the run's copy: "link to a file" (to outside/precious),
                                 "dangling link" (to outside/created, which does not exist),
                                 "hard link" (to outside/precious), "directory" or "FIFO"
    q.frames_over(count, seconds)   wait_frame, again and again: a list of at least `count`
                                 frames drawn over at least `seconds` (the camera moves only on
                                 30 Hz ticks, so frames between two ticks show it alike, moving
                                 or not); it ends with None when the program ends first
    q.press_until(key, seconds, shows, what, tries=20)   taps the key for `seconds` (as tap)
                                 until shows(frame) holds for the first frame after the press
                                 (frame is None once the program has ended: a quit). Input is
                                 sampled on a 30 Hz tick and at most once a frame, so a press
                                 no tick saw leaves the picture as it was: it is pressed again,
                                 and never after one that acted. Returns (presses, frame);
                                 Failure after `tries` presses, or when the program ends
                                 without shows(None)

MessageBox: caption, text (None where it cannot be read), window_id.

Pixels (pixels.py): width, height and data (RGB bytes, rows top first); at(x, y),
crop(x, y, width, height), rows(first, last), black_share(), lit_share(level=8),
changed_share(other, tolerance=8). PixelError when pixels cannot be read.
harness.read_pixels(path, size=None)   Pixels of an image file (the one reader; size resamples)

The demo's screens (scenes.py):
    harness.screen_shown(frame)  "title", "scene" or "unclear (...)"
    harness.READOUT, harness.BACK_BUFFER   the read-out's corner (x0, y0, x1, y1); 800 x 600
    harness.inside(box, x, y)    (x, y) lies in the box (x0, y0, x1, y1)
    harness.top_lit_share(pixels, rows, level=24)   share of lit pixels in the top rows
    harness.model_vertices(path), harness.title_model_region(path, width, height, ...)
    harness.back_buffer_shot(q, name)   a screenshot resampled to the 800 x 600 back buffer
    harness.DEVICE_TOLERANCE     the channel difference two devices' pixels agree within (24)
    harness.agreement(a, b, tolerance, masks=())   (share agreeing, compared, largest
                                 difference) of two pictures of one size outside the masks

The log's fixed lines, as bytes: LOG_CREATED, LOG_SUCCESSFUL, INIT_DONE, INIT_FAILED,
SHUTDOWN_LINES; harness.config_log(windowed=1, width=800, height=600, colordepth=32,
multisample=0, showfps=1), what a successful configuration read logs;
harness.split_lines(log); harness.consecutive(lines, expected).

Sanitizers (sanitizers.py): SANITIZER_OPTIONS (the environment a sanitized run gets),
sanitized(program_path), sanitizer_findings(stderr).

Places and hosts: harness.SOURCE_DIR, harness.default_run_dir(), harness.windows_run_dir()
($QUORVANE_WINDOWS_RUN_DIR, default build-windows/run, or None without quorvane.exe),
harness.wine_env(), harness.TITLE; harness.HOSTS (name: Host class), harness.Host (the base
of every host), harness.host_for(run_dir=None, name=None) (the host a program there runs on);
harness.web_run_dir() ($QUORVANE_WEB_RUN_DIR, default build-web, or None without a staged
browser build) and harness.BrowserHost (its page(files, artifacts) and missing(): hosts.py).

Wayland (wayland.py): h.program(host="wayland") runs the Linux build on weston nested in the
script's X display (WAYLAND_DISPLAY set, no DISPLAY); keys, pointer and pixels work as on X,
through weston's output; the window has no frame and no close box, and cannot be minimised or
closed from outside. harness.WAYLAND_BACKGROUND is the colour of weston's background, on which
weston draws its pointer; harness.wayland_background(width, height) is Pixels of it alone.

X server: set QUORVANE_E2E_USE_DISPLAY=1 to use $DISPLAY instead of a private Xvfb (to watch a
test on a desktop; then run the tests one at a time).
"""

from .core import SOURCE_DIR, Failure, default_run_dir
from .hosts import HOSTS, BrowserHost, Host, host_for, web_run_dir, windows_run_dir, wine_env
from .logs import (INIT_DONE, INIT_FAILED, LOG_CREATED, LOG_SUCCESSFUL, SHUTDOWN_LINES,
                   MessageBox, config_log, consecutive, split_lines)
from .pixels import PixelError, Pixels, read_pixels
from .program import TITLE, Instance, Program
from .runner import Harness, main, main_parallel
from .wayland import BACKGROUND as WAYLAND_BACKGROUND
from .wayland import plain as wayland_background
from .sanitizers import SANITIZER_OPTIONS, sanitized, sanitizer_findings
from .scenes import (BACK_BUFFER, DEVICE_TOLERANCE, READOUT, agreement, back_buffer_shot, inside,
                     model_vertices, screen_shown, title_model_region, top_lit_share)

__all__ = [
    "SOURCE_DIR", "Failure", "default_run_dir", "HOSTS", "Host", "host_for", "windows_run_dir", "wine_env",
    "BrowserHost", "web_run_dir",
    "INIT_DONE", "INIT_FAILED", "LOG_CREATED", "LOG_SUCCESSFUL", "SHUTDOWN_LINES", "MessageBox",
    "config_log", "consecutive", "split_lines", "PixelError", "Pixels", "read_pixels", "TITLE",
    "Instance", "Program", "Harness", "main", "main_parallel", "SANITIZER_OPTIONS", "sanitized",
    "sanitizer_findings", "BACK_BUFFER", "DEVICE_TOLERANCE", "READOUT", "agreement", "back_buffer_shot",
    "inside", "model_vertices", "screen_shown", "title_model_region", "top_lit_share",
    "WAYLAND_BACKGROUND", "wayland_background",
]
