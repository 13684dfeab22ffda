// _MOTIF_WM_HINTS through libX11, looked up at run time (SDL itself loads libX11 that way), so
// the platform library needs no link to X11.
#include "win32/x11_hints.h"

#include <SDL_syswm.h>
#include <windows.h>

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

} // namespace

void SetDecorationHints(SDL_Window* window, DWORD style) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    static void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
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
