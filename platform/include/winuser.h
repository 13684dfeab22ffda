// Windows, messages and message boxes of the platform layer, over SDL2.
//
// Offers:
// - RegisterClassA / UnregisterClassA: a process-wide class registry (names compared without
//   regard to case); the class keeps its window procedure and icon. Unregistering fails while a
//   window of the class exists.
// - CreateWindowExA: a top-level SDL window created with SDL_WINDOW_OPENGL (the device makes
//   its own GL context on it), SDL video started on first need. Title, position (the frame's
//   top-left corner), and an outer size, frame and title bar included, equal to the size asked
//   for: ShowWindow measures the window manager's frame once mapped and resizes the client to
//   fit. Not resizable without WS_THICKFRAME; without WS_MINIMIZEBOX / WS_MAXIMIZEBOX the
//   window manager is asked (Motif hints) to show no such box, which openbox honours for
//   maximise only. The class icon is set as the window icon. Sends WM_NCCREATE and WM_CREATE.
//   With no display it writes one line saying why to standard error and returns null.
// - ShowWindow: showing activates, as on Windows: it returns once the window has the keyboard
//   focus (and its frame is fitted), or after at most 2 seconds. SW_HIDE hides.
// - UpdateWindow (sends WM_PAINT when the window needs painting), DestroyWindow (sends
//   WM_DESTROY and WM_NCDESTROY; the handle is dead afterwards, and the SDL window too, unless
//   it holds the current GL context: then it is hidden and kept until the process ends, so a
//   device released later still has its drawable), IsWindow, GetClientRect (the client size in
//   pixels), GetWindowRect (the frame included), GetForegroundWindow, SetForegroundWindow.
// - PeekMessageA never blocks; it takes every waiting SDL event (so SDL_AddEventWatch watches
//   see them all first) and turns them into messages: a close request (the window manager's,
//   or SDL_QUIT from the last window or SIGINT/SIGTERM) is WM_CLOSE, exposure WM_PAINT, focus
//   WM_ACTIVATE + WM_SETFOCUS / WM_KILLFOCUS, keys WM_KEYDOWN / WM_KEYUP (WM_SYS... with Alt)
//   with virtual keys, mouse WM_MOUSEMOVE (coalesced), buttons and wheel, WM_SIZE, WM_MOVE.
//   Order: posted and input messages, then WM_QUIT, then WM_PAINT until validated.
// - TranslateMessage (WM_CHAR for ASCII letters, digits, space, Return, Backspace, Tab,
//   Escape), DispatchMessageA and SendMessageA (call the class's procedure), PostMessageA,
//   DefWindowProcA (WM_CLOSE destroys the window; WM_PAINT validates; Alt+F4 closes),
//   PostQuitMessage, ValidateRect and InvalidateRect (always the whole client area).
// - MessageBoxA: modal, with the text, the caption and an OK button, through
//   SDL_ShowSimpleMessageBox (its window is titled with the caption); owned by the given window.
//   Every box is also echoed to standard error as one line
//       MessageBoxA caption="<caption>" text="<text>"
//   with '\\', '"' and line ends escaped, which is how the end-to-end tests read a box's text.
//   With no display the box cannot be shown; it says so on standard error and returns IDOK.
//   Always returns IDOK.
// - LoadIconA: resource 101 of the program instance is the program's icon (a 32x32 emblem drawn
//   in code); IDI_APPLICATION with no instance gives a handle without an image. LoadCursorA:
//   the standard cursors with no instance (SDL's cursor is used whatever the class says).
// Does not offer: child windows, menus, GetMessage, timers, hooks, Unicode, partial update
// regions, window long values, icons or cursors by name.
#pragma once

#include "windef.h"

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA;

typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW                                                                        \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define CW_USEDEFAULT ((int)0x80000000)

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

// PeekMessage options.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SHOWWINDOW 0x0018
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ACTIVATEAPP 0x001C
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_SYSCOMMAND 0x0112
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSCHAR 0x0106
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MOUSEWHEEL 0x020A

// WM_ACTIVATE states, WM_SIZE kinds, WM_SYSCOMMAND commands.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SC_CLOSE 0xF060

// Mouse-message key state (wParam).
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

#define MAKELPARAM(l, h) ((LPARAM)(DWORD)((WORD)(l) | ((DWORD)(WORD)(h) << 16)))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)((WORD)(l) | ((DWORD)(WORD)(h) << 16)))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#define WHEEL_DELTA 120

// Virtual keys (those WM_KEYDOWN reports; letters and digits are their ASCII capitals).
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79
#define VK_F12 0x7B

// Message boxes.
#define MB_OK 0x00000000L
#define MB_ICONERROR 0x00000010L
#define IDOK 1

// Resources.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)

ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL GetWindowRect(HWND window, LPRECT rect);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

// The program's entry, defined by the program and called by the platform's main.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);
