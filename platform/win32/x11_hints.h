// Inside platform/win32 only: window-manager hints SDL does not set itself, and the Xlib error
// handler.
#pragma once

#include <SDL.h>

#include <windef.h>

namespace platform {
namespace win32 {

// Under X11, asks the window manager (through _MOTIF_WM_HINTS) for the decorations and
// functions a Win32 style allows: no minimise box without WS_MINIMIZEBOX, no maximise box
// without WS_MAXIMIZEBOX, no sizing without WS_THICKFRAME. Must run before the window is
// mapped. Does nothing under other video drivers or when libX11 cannot be found.
void SetDecorationHints(SDL_Window* window, DWORD style);

// Under X11, replaces Xlib's error handler (which exits the process) with one that ignores
// errors about windows and drawables that no longer exist and writes one line to stderr for any
// other error, and Xlib's handler of a lost connection (which exits with code 1) with one that
// asks the program to end as closing its window does (Xlib 1.7 and later). A window destroyed by
// the window manager (its frame, when a window is closed or hidden) can still be named by events
// SDL handles afterwards; the requests SDL then makes about it fail harmlessly, and must not end
// the program. Idempotent; does nothing under other video drivers or when libX11 cannot be found.
void InstallXErrorHandler(SDL_Window* window);

// Under X11, true when a window-manager event (SDL_SYSWMEVENT) tells that the X window of
// `window` was destroyed by someone else (another client, or the window manager), so that
// the window is gone whatever the program does. Window-manager events are delivered only
// after EnableWindowSystemEvents.
bool IsDestructionOf(const SDL_SysWMmsg* message, SDL_Window* window);
void EnableWindowSystemEvents();

// Sets the same handlers before SDL's video starts, so that SDL, which hands back to the
// handlers it found when it ends, never hands back to Xlib's fatal defaults. Does nothing when
// libX11 cannot be found.
void PrepareXErrorHandlers();

// The handler's decision for one error code: true when the error is about a resource that is
// gone (BadWindow, BadPixmap, BadDrawable) and is ignored without a word.
bool IsVanishedResourceError(int errorCode);

} // namespace win32
} // namespace platform
