#include "win32/first_frame.h"

#include <cstring>

namespace platform {
namespace win32 {

namespace {

// The two GL entry points a blank frame needs, declared here: the window stand-in links no GL.
using ClearColorFunction = void (*)(float, float, float, float);
using ClearFunction = void (*)(unsigned int);
const unsigned int kColorBufferBit = 0x00004000;

} // namespace

bool ShowingNeedsAFrame() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "wayland") == 0;
}

bool CommitFirstFrame(SDL_Window* window) {
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
        return false;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    bool committed = false;
    if (context) {
        auto clearColor =
            reinterpret_cast<ClearColorFunction>(SDL_GL_GetProcAddress("glClearColor"));
        auto clear = reinterpret_cast<ClearFunction>(SDL_GL_GetProcAddress("glClear"));
        if (clearColor && clear) {
            // No wait for the display: the frame is to be sent, not kept in step.
            SDL_GL_SetSwapInterval(0);
            clearColor(0.0f, 0.0f, 0.0f, 1.0f);
            clear(kColorBufferBit);
            SDL_GL_SwapWindow(window);
            committed = true;
        }
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    if (previousContext)
        SDL_GL_MakeCurrent(previousWindow, previousContext);
    return committed;
}

} // namespace win32
} // namespace platform
