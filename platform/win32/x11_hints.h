// Inside platform/win32 only: window-manager hints SDL does not set itself.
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

} // namespace win32
} // namespace platform
