// On Linux the probe has a hidden window of its own, so it works before the program has one.
#include "d3d8_gl/probe_window.h"

namespace platform {
namespace d3d8_gl {

SDL_Window* OpenProbeWindow() {
    return SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

void CloseProbeWindow(SDL_Window* window) {
    SDL_DestroyWindow(window);
}

} // namespace d3d8_gl
} // namespace platform
