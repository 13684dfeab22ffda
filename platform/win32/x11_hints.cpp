// _MOTIF_WM_HINTS and the Xlib error handler through libX11, looked up at run time (SDL itself
// loads libX11 that way), so the platform library needs no link to X11.
#include "win32/x11_hints.h"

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

} // namespace

bool IsVanishedResourceError(int errorCode) {
    return errorCode == kBadWindow || errorCode == kBadPixmap || errorCode == kBadDrawable;
}

void InstallXErrorHandler(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    void* library = X11Library();
    if (!library)
        return;
    auto setErrorHandler = reinterpret_cast<XSetErrorHandlerFn>(dlsym(library, "XSetErrorHandler"));
    if (!setErrorHandler)
        return;
    getErrorText = reinterpret_cast<XGetErrorTextFn>(dlsym(library, "XGetErrorText"));
    // The handler is process-wide; SDL's own (which restores the display mode and then exits
    // through Xlib's default) is replaced, since no error about a window is fatal here. SDL's
    // temporary handlers around single requests still take over and hand back to this one.
    setErrorHandler(OnXError);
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
