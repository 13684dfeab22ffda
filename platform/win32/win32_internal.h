// Inside platform/win32 only: the records behind window, class and icon handles, and the
// message queue shared by the window and message translation units.
#pragma once

#include <SDL.h>

#include <windows.h>

#include <string>
#include <vector>

namespace platform {
namespace win32 {

struct WindowClass {
    WNDCLASSA fields; // lpszClassName and lpszMenuName point into the strings below.
    std::string name;
    std::string menuName;
    ATOM atom;
};

struct Window {
    HWND handle;
    SDL_Window* sdl;
    WNDPROC procedure;
    std::string className;
    HINSTANCE instance;
    bool placed; // A position was asked for (not CW_USEDEFAULT).
    int outerX;  // The position and size asked for, frame included.
    int outerY;
    int outerWidth;
    int outerHeight;
    bool frameFitted; // The client was resized to the measured frame.
    bool needsPaint;  // The update region is not empty.
    bool destroying;  // DestroyWindow is sending WM_DESTROY.
    bool vanished;    // Destroyed by another client: the server has no such window any more.
    bool framed;      // A first frame was committed when the window was shown.
};

// The class registered under this name (case-insensitive, as on Windows), or null.
WindowClass* LookupClass(const char* name);
// True while a live window uses the class.
bool ClassInUse(const std::string& name);

// The live window of a handle, or null.
Window* LookupWindow(HWND handle);
Window* LookupWindowBySdl(SDL_Window* sdl);
// Every live window, in creation order.
std::vector<HWND> LiveWindows();

// The 32x32 image of an icon handle, or null.
SDL_Surface* IconSurface(HICON icon);

// Drops the waiting messages of a window that is being destroyed.
void DropMessagesOf(HWND window);

} // namespace win32
} // namespace platform
