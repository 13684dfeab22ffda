// In the browser every SDL window is the page's one canvas, and destroying one takes the
// canvas's size and event handlers with it: the probe borrows the program's window where
// there is one (the window with the keyboard, as the page's only window always has it), and
// makes one of its own only before the program has any.
#include "d3d8_gl/probe_window.h"

namespace platform {
namespace d3d8_gl {

namespace {

SDL_Window* own = nullptr;

} // namespace

SDL_Window* OpenProbeWindow() {
    if (SDL_Window* program = SDL_GetKeyboardFocus())
        return program;
    own = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    return own;
}

void CloseProbeWindow(SDL_Window* window) {
    if (window && window == own) {
        SDL_DestroyWindow(window);
        own = nullptr;
    }
}

} // namespace d3d8_gl
} // namespace platform
