// Top-level windows over SDL2: creation, showing (with activation and the frame fitted so the
// outer size is the size asked for), destruction and the window queries.
#include "win32/first_frame.h"
#include "win32/quit_request.h"
#include "win32/sdl_window.h"
#include "win32/win32_internal.h"
#include "win32/window_opening.h"
#include "win32/x11_hints.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {
namespace win32 {

namespace {

std::vector<std::unique_ptr<Window>>& Windows() {
    static std::vector<std::unique_ptr<Window>> windows;
    return windows;
}

// Handles are never reused, so a stale handle stays invalid.
uintptr_t nextHandle = 0x10010;

// The frame last measured: a first guess for the next window, so that it rarely needs resizing.
struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool known = false;
};
Frame lastFrame;

// SDL windows that were destroyed while they held the current GL context: hidden, and kept
// until the process ends, so that a device released after its window still has a drawable;
// and, once the display is lost or for a window another client destroyed, the window as it
// is.
std::vector<SDL_Window*>& RetiredWindows() {
    static std::vector<SDL_Window*> retired;
    return retired;
}

const Uint32 kShowTimeoutMs = 2000;
// The largest client area SDL makes a window with, either way.
const int kLargestClient = 16384;

// A client size as Windows bounds a new window's: at least a pixel each way, and, as the
// largest tracking size bounds it (the whole desktop, frame and all), no larger than the
// desktop; and never beyond the host's limit.
void BoundClient(int* width, int* height) {
    SDL_Rect desktop = {0, 0, 0, 0};
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) == 0)
            SDL_UnionRect(&desktop, &bounds, &desktop);
    }
    const int widest = desktop.w > 0 ? std::min(desktop.w, kLargestClient) : kLargestClient;
    const int tallest = desktop.h > 0 ? std::min(desktop.h, kLargestClient) : kLargestClient;
    *width = std::min(std::max(*width, 1), widest);
    *height = std::min(std::max(*height, 1), tallest);
}
// Once focused, how long to wait more for the window manager's frame extents.
const Uint32 kFrameGraceMs = 300;

// Resizes the client so that client plus frame is the outer size asked for, and places the
// frame's top-left corner at the position asked for. True once the frame is known.
bool FitFrame(Window& window) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window.sdl, &top, &left, &bottom, &right) != 0)
        return false;
    if (top + left + bottom + right == 0)
        return false;
    lastFrame = Frame{top, left, bottom, right, true};
    int clientWidth = window.outerWidth - left - right;
    int clientHeight = window.outerHeight - top - bottom;
    BoundClient(&clientWidth, &clientHeight);
    int currentWidth = 0, currentHeight = 0;
    SDL_GetWindowSize(window.sdl, &currentWidth, &currentHeight);
    if (currentWidth != clientWidth || currentHeight != clientHeight)
        SDL_SetWindowSize(window.sdl, clientWidth, clientHeight);
    if (window.placed) {
        // SDL places the client area; the frame's corner is the window's position on Windows.
        int currentX = 0, currentY = 0;
        SDL_GetWindowPosition(window.sdl, &currentX, &currentY);
        if (currentX != window.outerX + left || currentY != window.outerY + top)
            SDL_SetWindowPosition(window.sdl, window.outerX + left, window.outerY + top);
    }
    window.frameFitted = true;
    return true;
}

// Starts SDL's video subsystem on first need. False (SDL_GetError says why) when there is no
// display.
bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    if (SDL_getenv("SDL_VIDEODRIVER"))
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Only a real window system will do: SDL would otherwise settle for its offscreen driver,
    // and the program would run with a window nobody can see.
    if (SDL_getenv("DISPLAY")) {
        PrepareXErrorHandlers();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
    }
    if (SDL_getenv("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
    }
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return false;
}

} // namespace

Window* LookupWindow(HWND handle) {
    if (!handle)
        return nullptr;
    for (auto& window : Windows())
        if (window->handle == handle)
            return window.get();
    return nullptr;
}

Window* LookupWindowBySdl(SDL_Window* sdl) {
    if (!sdl)
        return nullptr;
    for (auto& window : Windows())
        if (window->sdl == sdl)
            return window.get();
    return nullptr;
}

bool ClassInUse(const std::string& name) {
    for (auto& window : Windows())
        if (window->className == name)
            return true;
    return false;
}

std::vector<HWND> LiveWindows() {
    std::vector<HWND> handles;
    for (auto& window : Windows())
        handles.push_back(window->handle);
    return handles;
}

} // namespace win32

SDL_Window* SdlWindowOf(HWND window) {
    win32::Window* record = win32::LookupWindow(window);
    return record ? record->sdl : nullptr;
}

HWND WindowFromSdlId(Uint32 windowId) {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    win32::Window* record = win32::LookupWindowBySdl(SDL_GetWindowFromID(windowId));
    return record ? record->handle : nullptr;
}

bool WindowHasKeyboardFocus(HWND window) {
    SDL_Window* sdl = SdlWindowOf(window);
    return sdl && SDL_GetKeyboardFocus() == sdl;
}

} // namespace platform

using platform::win32::Window;
using platform::win32::WindowClass;

namespace {

// What reaching the display takes at most: its socket and the files of the libraries and the
// configuration its client loads on the way, a few at a time.
constexpr int kDescriptorsForTheDisplay = 16;

// How many more descriptors the process could open, counted up to kDescriptorsForTheDisplay.
int FreeDescriptors() {
    int taken[kDescriptorsForTheDisplay];
    int count = 0;
    while (count < kDescriptorsForTheDisplay &&
           (taken[count] = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0)
        ++count;
    for (int i = 0; i < count; ++i)
        close(taken[i]);
    return count;
}

// One line on standard error for a window that could not be opened: SDL's reason, in
// `format`, or, with too few descriptors left (the display's connection and the files its
// client loads need some; SDL keeps no errno), that, since it is what a person has to change.
void SayWhyNoWindow(const char* title, const char* format) {
    char reason[512];
    std::snprintf(reason, sizeof reason, format, SDL_GetError());
    const int free = FreeDescriptors();
    if (free < kDescriptorsForTheDisplay)
        std::fprintf(stderr,
                     "CreateWindowExA: cannot open the window \"%s\": %s (%d descriptor%s free; "
                     "%s)\n",
                     title, std::strerror(EMFILE), free, free == 1 ? "" : "s", SDL_GetError());
    else
        std::fprintf(stderr, "CreateWindowExA: cannot open the window \"%s\": %s\n", title, reason);
}

} // namespace

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE instance, LPVOID param) {
    WindowClass* windowClass = platform::win32::LookupClass(className);
    if (!windowClass)
        return nullptr; // ERROR_CANNOT_FIND_WND_CLASS
    const char* title = windowName ? windowName : "";
    platform::FirstWindowOpening();
    if (!platform::win32::EnsureVideo()) {
        SayWhyNoWindow(title, "no display (%s)");
        return nullptr;
    }

    const bool placed = x != CW_USEDEFAULT;
    if (width == CW_USEDEFAULT || height == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    const bool borderless = (style & WS_POPUP) && !(style & WS_CAPTION);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if (borderless)
        flags |= SDL_WINDOW_BORDERLESS;

    // Until the window manager has framed the window, the last frame measured is the best guess.
    int clientWidth = width, clientHeight = height;
    int clientX = placed ? x : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    int clientY = placed ? y : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    const platform::win32::Frame& frame = platform::win32::lastFrame;
    if (!borderless && frame.known) {
        clientWidth = width - frame.left - frame.right;
        clientHeight = height - frame.top - frame.bottom;
        if (placed) {
            clientX = x + frame.left;
            clientY = y + frame.top;
        }
    }
    // A window is made whatever the size asked for: the device it is for decides what it can
    // draw.
    platform::win32::BoundClient(&clientWidth, &clientHeight);

    SDL_Window* sdl = SDL_CreateWindow(title, clientX, clientY, clientWidth, clientHeight, flags);
    if (!sdl) {
        SayWhyNoWindow(title, "%s");
        return nullptr;
    }
    platform::win32::InstallXErrorHandler(sdl);
    platform::win32::EnableWindowSystemEvents();
    if (SDL_Surface* icon = platform::win32::IconSurface(windowClass->fields.hIcon))
        SDL_SetWindowIcon(sdl, icon);
    if (!borderless)
        platform::win32::SetDecorationHints(sdl, style);

    auto record = std::make_unique<Window>();
    record->handle = reinterpret_cast<HWND>(platform::win32::nextHandle++);
    record->sdl = sdl;
    record->procedure = windowClass->fields.lpfnWndProc;
    record->className = windowClass->name;
    record->instance = instance;
    record->placed = placed;
    record->outerX = placed ? x : 0;
    record->outerY = placed ? y : 0;
    record->outerWidth = borderless ? clientWidth : width;
    record->outerHeight = borderless ? clientHeight : height;
    record->frameFitted = borderless;
    record->needsPaint = false;
    record->destroying = false;
    record->vanished = false;
    record->framed = false;
    HWND handle = record->handle;
    WNDPROC procedure = record->procedure;
    platform::win32::Windows().push_back(std::move(record));

    CREATESTRUCTA create = {};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(style);
    create.lpszName = title;
    create.lpszClass = windowClass->name.c_str();
    LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    if (!procedure(handle, WM_NCCREATE, 0, createParam) ||
        procedure(handle, WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL ShowWindow(HWND handle, int command) {
    Window* window = platform::win32::LookupWindow(handle);
    if (!window)
        return FALSE;
    const BOOL wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
    if (command == SW_HIDE) {
        SDL_HideWindow(window->sdl);
        return wasVisible;
    }
    SDL_ShowWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
    window->needsPaint = true;
    // Where a window gets the focus only once it has drawn, it draws at once: Windows activates
    // a window as it shows it, before its first paint.
    if (!window->framed && platform::win32::ShowingNeedsAFrame())
        window->framed = platform::win32::CommitFirstFrame(window->sdl);

    // As on Windows, showing activates: wait (bounded) for the keyboard focus and the frame.
    const Uint32 start = SDL_GetTicks();
    Uint32 focusedAt = 0;
    bool focused = false;
    while (SDL_GetTicks() - start < platform::win32::kShowTimeoutMs) {
        SDL_PumpEvents();
        window = platform::win32::LookupWindow(handle);
        if (!window)
            return wasVisible;
        if (!window->frameFitted)
            platform::win32::FitFrame(*window);
        if (!focused && SDL_GetKeyboardFocus() == window->sdl) {
            focused = true;
            focusedAt = SDL_GetTicks();
        }
        if (focused &&
            (window->frameFitted || SDL_GetTicks() - focusedAt >= platform::win32::kFrameGraceMs))
            break;
        SDL_Delay(1); // the window manager answers within milliseconds: look again soon
    }
    // Let the resize and move reach the server before anyone sizes a drawable on the window.
    SDL_PumpEvents();
    return wasVisible;
}

BOOL UpdateWindow(HWND handle) {
    Window* window = platform::win32::LookupWindow(handle);
    if (!window)
        return FALSE;
    if (window->needsPaint) {
        WNDPROC procedure = window->procedure;
        procedure(handle, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL DestroyWindow(HWND handle) {
    Window* window = platform::win32::LookupWindow(handle);
    if (!window || window->destroying)
        return FALSE;
    window->destroying = true;
    WNDPROC procedure = window->procedure;
    const bool vanished = window->vanished;
    procedure(handle, WM_DESTROY, 0, 0);
    procedure(handle, WM_NCDESTROY, 0, 0);

    auto& windows = platform::win32::Windows();
    SDL_Window* sdl = nullptr;
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if ((*it)->handle == handle) {
            sdl = (*it)->sdl;
            windows.erase(it);
            break;
        }
    }
    platform::win32::DropMessagesOf(handle);
    if (sdl) {
        if (platform::win32::DisplayLost() || vanished) {
            // Nothing is left to hide or destroy, and SDL would wait for the server's answer
            // for ever: hiding (as destroying does first) waits for an unmap that a window
            // already gone never sends.
            platform::win32::RetiredWindows().push_back(sdl);
        } else if (SDL_GL_GetCurrentWindow() == sdl) {
            SDL_HideWindow(sdl);
            platform::win32::RetiredWindows().push_back(sdl);
        } else {
            SDL_DestroyWindow(sdl);
        }
    }
    return TRUE;
}

BOOL IsWindow(HWND handle) {
    return platform::win32::LookupWindow(handle) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND handle, LPRECT rect) {
    Window* window = platform::win32::LookupWindow(handle);
    if (!window || !rect)
        return FALSE;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window->sdl, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
    Window* window = platform::win32::LookupWindow(handle);
    if (!window || !rect)
        return FALSE;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &width, &height);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    *rect = RECT{x - left, y - top, x + width + right, y + height + bottom};
    return TRUE;
}

HWND GetForegroundWindow() {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    Window* window = platform::win32::LookupWindowBySdl(SDL_GetKeyboardFocus());
    return window ? window->handle : nullptr;
}

BOOL SetForegroundWindow(HWND handle) {
    Window* window = platform::win32::LookupWindow(handle);
    if (!window)
        return FALSE;
    SDL_RaiseWindow(window->sdl);
    return TRUE;
}
