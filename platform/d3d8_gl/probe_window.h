// Inside platform/d3d8_gl only: the window the adapter makes its probing context on.
#pragma once

#include <SDL.h>

namespace platform {
namespace d3d8_gl {

// A window to make a GL context on and ask the driver its limits; null (SDL_GetError says why)
// when there is none. Hand it back with CloseProbeWindow.
SDL_Window* OpenProbeWindow();
void CloseProbeWindow(SDL_Window* window);

} // namespace d3d8_gl
} // namespace platform
