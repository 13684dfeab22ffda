// Inside the platform layer only: the SDL window behind a window handle.
#pragma once

#include <SDL.h>

#include "windef.h"

namespace platform {

// The SDL window of a live window handle, or null.
SDL_Window* SdlWindowOf(HWND window);

// The window handle of an SDL window id, or null.
HWND WindowFromSdlId(Uint32 windowId);

// True while the window has the keyboard focus.
bool WindowHasKeyboardFocus(HWND window);

} // namespace platform
