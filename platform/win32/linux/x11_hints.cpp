// _MOTIF_WM_HINTS and the Xlib error handler through libX11, looked up at run time (SDL itself
// loads libX11 that way), so the platform library needs no link to X11.
#include "win32/x11_hints.h"

#include "win32/quit_request.h"

#include <SDL_syswm.h>
#include <windows.h>

#include <cstdio>

#include <dlfcn.h>

namespace platform {
namespace win32 {

namespace {

// The few Xlib entry points used, with Xlib's own signatures.
typedef unsigned long XAtom;
typedef unsigned long XWindow;
typedef XAtom (*XInternAtomFn)(void* display, const char* name, int onlyIfExists);
typedef int (*XChangePropertyFn)(void* display, XWindow window, XAtom property, XAtom type,
                                 int format, int mode, const unsigned char* data, int count);
typedef int (*XFlushFn)(void* display);

// Motif window-manager hints, as openbox and most window managers read them.
enum : unsigned long {
    kHintsFunctions = 1,
    kHintsDecorations = 2,
    kFunctionResize = 2,
    kFunctionMove = 4,
    kFunctionMinimize = 8,
    kFunctionMaximize = 16,
    kFunctionClose = 32,
    kDecorBorder = 2,
    kDecorResizeH = 4,
    kDecorTitle = 8,
    kDecorMenu = 16,
    kDecorMinimize = 32,
    kDecorMaximize = 64,
};

const int kPropModeReplace = 0;

// libX11, opened once; null when it cannot be found.
void* X11Library() {
    static void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    return library;
}

// Xlib's core error codes for resources that do not exist (any more).
const int kBadWindow = 3;
const int kBadPixmap = 4;
const int kBadDrawable = 9;

typedef int (*XGetErrorTextFn)(Display* display, int code, char* buffer, int length);
typedef XErrorHandler (*XSetErrorHandlerFn)(XErrorHandler handler);
typedef int (*XIOErrorHandlerFn)(Display* display);
typedef XIOErrorHandlerFn (*XSetIOErrorHandlerFn)(XIOErrorHandlerFn handler);
typedef void (*XIOErrorExitHandlerFn)(Display* display, void* data);
typedef void (*XSetIOErrorExitHandlerFn)(Display* display, XIOErrorExitHandlerFn handler,
                                         void* data);

XGetErrorTextFn getErrorText = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
    if (IsVanishedResourceError(error->error_code))
        return 0;
    // No protocol request may be made here: the text comes from Xlib's own tables.
    char text[128] = "unknown error";
    if (getErrorText)
        getErrorText(display, error->error_code, text, static_cast<int>(sizeof text));
    std::fprintf(stderr,
                 "X error ignored: %s (code %d, request %d.%d, resource 0x%lx, serial %lu)\n", text,
                 error->error_code, error->request_code, error->minor_code,
                 static_cast<unsigned long>(error->resourceid), error->serial);
    return 0;
}

// Called after OnXIOError; returning keeps the process alive.
void OnXIOErrorExit(Display*, void*) {}

// A connection to the display is gone (the server ended, or killed this client). Xlib's
// default ends the process with code 1 at once; here the program is asked to end as closing
// its window does, and Xlib's later calls on the dead connection fail without a word.
int OnXIOError(Display*) {
    if (!DisplayLost())
        std::fprintf(stderr, "X connection lost: the program ends\n");
    MarkDisplayLost();
    RequestQuit();
    return 0;
}

} // namespace

bool IsVanishedResourceError(int errorCode) {
    return errorCode == kBadWindow || errorCode == kBadPixmap || errorCode == kBadDrawable;
}

namespace {

// Makes OnXError and OnXIOError the process-wide handlers; false without libX11.
bool SetHandlers() {
    void* library = X11Library();
    if (!library)
        return false;
    auto setErrorHandler = reinterpret_cast<XSetErrorHandlerFn>(dlsym(library, "XSetErrorHandler"));
    if (!setErrorHandler)
        return false;
    getErrorText = reinterpret_cast<XGetErrorTextFn>(dlsym(library, "XGetErrorText"));
    setErrorHandler(OnXError);
    // Only Xlib 1.7 and later let a program live on after its connection is lost.
    auto setIOErrorHandler =
        reinterpret_cast<XSetIOErrorHandlerFn>(dlsym(library, "XSetIOErrorHandler"));
    if (setIOErrorHandler && dlsym(library, "XSetIOErrorExitHandler"))
        setIOErrorHandler(OnXIOError);
    return true;
}

} // namespace

void PrepareXErrorHandlers() {
    SetHandlers();
}

void InstallXErrorHandler(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    // The handler is process-wide; SDL's own (which restores the display mode and then exits
    // through Xlib's default) is replaced, since no error about a window is fatal here. SDL's
    // temporary handlers around single requests still take over and hand back to this one.
    if (!SetHandlers())
        return;
    auto setIOErrorExitHandler =
        reinterpret_cast<XSetIOErrorExitHandlerFn>(dlsym(X11Library(), "XSetIOErrorExitHandler"));
    if (setIOErrorExitHandler)
        setIOErrorExitHandler(info.info.x11.display, OnXIOErrorExit, nullptr);
}

void EnableWindowSystemEvents() {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool IsDestructionOf(const SDL_SysWMmsg* message, SDL_Window* window) {
    if (!message || !window || message->subsystem != SDL_SYSWM_X11 ||
        message->msg.x11.event.type != DestroyNotify)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    return message->msg.x11.event.xdestroywindow.window == info.info.x11.window;
}

void SetDecorationHints(SDL_Window* window, DWORD style) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    void* library = X11Library();
    if (!library)
        return;
    auto internAtom = reinterpret_cast<XInternAtomFn>(dlsym(library, "XInternAtom"));
    auto changeProperty = reinterpret_cast<XChangePropertyFn>(dlsym(library, "XChangeProperty"));
    auto flush = reinterpret_cast<XFlushFn>(dlsym(library, "XFlush"));
    if (!internAtom || !changeProperty || !flush)
        return;

    unsigned long functions = kFunctionMove | kFunctionClose;
    unsigned long decorations = kDecorBorder | kDecorTitle | kDecorMenu;
    if (style & WS_MINIMIZEBOX) {
        functions |= kFunctionMinimize;
        decorations |= kDecorMinimize;
    }
    if (style & WS_MAXIMIZEBOX) {
        functions |= kFunctionMaximize;
        decorations |= kDecorMaximize;
    }
    if (style & WS_THICKFRAME) {
        functions |= kFunctionResize;
        decorations |= kDecorResizeH;
    }
    // Format-32 properties are passed as arrays of long, whatever the width of long.
    const long hints[5] = {static_cast<long>(kHintsFunctions | kHintsDecorations),
                           static_cast<long>(functions), static_cast<long>(decorations), 0, 0};
    void* display = info.info.x11.display;
    XAtom atom = internAtom(display, "_MOTIF_WM_HINTS", 0);
    if (!atom)
        return;
    changeProperty(display, info.info.x11.window, atom, atom, 32, kPropModeReplace,
                   reinterpret_cast<const unsigned char*>(hints), 5);
    flush(display);
}

} // namespace win32
} // namespace platform
