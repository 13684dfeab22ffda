#include "d3d8_gl/gl_warm_up.h"

#include "win32/window_opening.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <dlfcn.h>

namespace platform {
namespace d3d8_gl {

namespace {

// Xlib and GLX through the libraries the window system loads anyway, so that nothing links them.
using OpenDisplayFn = void* (*)(const char*);
using CloseDisplayFn = int (*)(void*);
using DefaultScreenFn = int (*)(void*);
using QueryExtensionsStringFn = const char* (*)(void*, int);
using InitThreadsFn = int (*)();

// A program that opened no device ends with the connection open; the process closes it.
struct WarmUp {
    AheadThread thread;
    std::mutex mutex;
    void* display = nullptr;
    CloseDisplayFn closeDisplay = nullptr;
};

WarmUp& State() {
    static WarmUp state;
    return state;
}

void* Run(void* x11) {
    void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    if (!gl)
        return nullptr;
    auto openDisplay = reinterpret_cast<OpenDisplayFn>(dlsym(x11, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<CloseDisplayFn>(dlsym(x11, "XCloseDisplay"));
    auto defaultScreen = reinterpret_cast<DefaultScreenFn>(dlsym(x11, "XDefaultScreen"));
    auto queryExtensions =
        reinterpret_cast<QueryExtensionsStringFn>(dlsym(gl, "glXQueryExtensionsString"));
    if (!openDisplay || !closeDisplay || !defaultScreen || !queryExtensions)
        return nullptr;
    void* display = openDisplay(nullptr);
    if (!display)
        return nullptr;
    queryExtensions(display, defaultScreen(display)); // the driver loads for the screen
    std::lock_guard<std::mutex> lock(State().mutex);
    State().display = display;
    State().closeDisplay = closeDisplay;
    return nullptr;
}

// Only where the window system will be X11 with GLX, as the Win32 stand-in opens it.
bool Applies() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "x11") != 0)
        return false;
    return std::getenv("DISPLAY") != nullptr && !std::getenv("SDL_VIDEO_X11_FORCE_EGL") &&
           !std::getenv("SDL_OPENGL_LIBRARY");
}

void Start() {
    if (!Applies())
        return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    auto initThreads = x11 ? reinterpret_cast<InitThreadsFn>(dlsym(x11, "XInitThreads")) : nullptr;
    // Two threads are about to talk to the display, each on its own connection: Xlib is told
    // so before either connects.
    if (!initThreads || !initThreads())
        return;
    // Without a thread to be had, the window loads the driver itself.
    State().thread.Start(Run, x11);
}

} // namespace

void FinishGlWarmUp() {
    WarmUp& state = State();
    state.thread.Join();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.display)
        state.closeDisplay(state.display);
    state.display = nullptr;
}

namespace {

const bool kWarmsUp = WhenTheFirstWindowOpens(&Start, &FinishGlWarmUp);

} // namespace

} // namespace d3d8_gl
} // namespace platform
