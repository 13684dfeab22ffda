// The thread's message queue: SDL events become window messages; PeekMessageA never blocks.
//
// Retrieval order, as on Windows: posted and input messages first (in arrival order), then
// WM_QUIT once PostQuitMessage was called, then WM_PAINT for a window whose update region is
// not empty (it comes back until the window is validated).
#include "win32/quit_request.h"
#include "win32/sdl_window.h"
#include "win32/win32_internal.h"
#include "win32/x11_hints.h"

#include <deque>

namespace platform {
namespace win32 {

namespace {

std::deque<MSG>& Queue() {
    static std::deque<MSG> queue;
    return queue;
}

bool quitPosted = false;
int quitCode = 0;

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = SDL_GetTicks();
    // The pointer in screen coordinates, from SDL's own record (no round trip to the server):
    // its place in the window under it, plus that window's place.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_Window* under = SDL_GetMouseFocus()) {
            int x = 0, y = 0, left = 0, top = 0;
            SDL_GetMouseState(&x, &y);
            SDL_GetWindowPosition(under, &left, &top);
            msg.pt = POINT{left + x, top + y};
        }
    }
    return msg;
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Queue().push_back(MakeMessage(window, message, wParam, lParam));
}

bool HasPending(HWND window, UINT message) {
    for (const MSG& msg : Queue())
        if (msg.hwnd == window && msg.message == message)
            return true;
    return false;
}

// Virtual key of an SDL key: layout-dependent, as Windows virtual keys are.
WPARAM VirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<WPARAM>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<WPARAM>(key);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<WPARAM>(VK_F1 + (key - SDLK_F1));
    switch (key) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    default:
        return 0;
    }
}

WPARAM MouseKeyState(Uint32 buttons) {
    WPARAM state = 0;
    if (buttons & SDL_BUTTON_LMASK)
        state |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        state |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        state |= MK_MBUTTON;
    const SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT)
        state |= MK_SHIFT;
    if (mods & KMOD_CTRL)
        state |= MK_CONTROL;
    return state;
}

void CloseEveryWindow() {
    for (HWND window : LiveWindows())
        if (!HasPending(window, WM_CLOSE))
            Post(window, WM_CLOSE, 0, 0);
}

// A signal or the loss of the display asks for the end: every window is asked to close, as
// its close box does. A request made before any window exists waits for one.
void DeliverQuitRequest() {
    if (!QuitAwaitingDelivery() || LiveWindows().empty())
        return;
    CloseEveryWindow();
    MarkQuitDelivered();
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    HWND window = WindowFromSdlId(event.windowID);
    Window* record = LookupWindow(window);
    if (!record)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        if (!HasPending(window, WM_CLOSE))
            Post(window, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        record->needsPaint = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Post(window, WM_ACTIVATE, WA_ACTIVE, 0);
        Post(window, WM_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Post(window, WM_ACTIVATE, WA_INACTIVE, 0);
        Post(window, WM_KILLFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int width = 0, height = 0;
        SDL_GetWindowSizeInPixels(record->sdl, &width, &height);
        Post(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        Post(window, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        Post(window, WM_MOVE, 0, MAKELPARAM(event.data1, event.data2));
        break;
    default:
        break;
    }
}

void TranslateKey(const SDL_KeyboardEvent& event) {
    HWND window = WindowFromSdlId(event.windowID);
    if (!window)
        return;
    const WPARAM key = VirtualKey(event.keysym.sym);
    if (!key)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool system = alt || key == VK_MENU || key == VK_F10;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1; bit 29 the Alt context, bit 30 the previous state, bit 31 the transition.
    DWORD flags = 1;
    if (alt)
        flags |= 1u << 29;
    if (!down || event.repeat)
        flags |= 1u << 30;
    if (!down)
        flags |= 1u << 31;
    Post(window, message, key, static_cast<LPARAM>(flags));
}

void TranslateMotion(const SDL_MouseMotionEvent& event) {
    HWND window = WindowFromSdlId(event.windowID);
    if (!window)
        return;
    const LPARAM position = MAKELPARAM(event.x, event.y);
    const WPARAM state = MouseKeyState(event.state);
    // Motion is coalesced, as on Windows: at most one WM_MOUSEMOVE waits, the latest.
    for (MSG& msg : Queue()) {
        if (msg.hwnd == window && msg.message == WM_MOUSEMOVE) {
            msg.wParam = state;
            msg.lParam = position;
            return;
        }
    }
    Post(window, WM_MOUSEMOVE, state, position);
}

void TranslateButton(const SDL_MouseButtonEvent& event) {
    HWND window = WindowFromSdlId(event.windowID);
    if (!window)
        return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    UINT message = 0;
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    default:
        return;
    }
    Post(window, message, MouseKeyState(SDL_GetMouseState(nullptr, nullptr)),
         MAKELPARAM(event.x, event.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& event) {
    HWND window = WindowFromSdlId(event.windowID);
    if (!window || event.y == 0)
        return;
    int delta = event.y * WHEEL_DELTA;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED)
        delta = -delta;
    Post(window, WM_MOUSEWHEEL,
         MAKEWPARAM(MouseKeyState(SDL_GetMouseState(nullptr, nullptr)), delta), 0);
}

// A window destroyed from outside (another client, the window manager) is gone for good: it
// is destroyed here too, so the program learns of it as on Windows, through WM_DESTROY.
void TranslateWindowSystemEvent(const SDL_SysWMEvent& event) {
    for (HWND window : LiveWindows()) {
        Window* record = LookupWindow(window);
        if (record && !record->destroying && IsDestructionOf(event.msg, record->sdl)) {
            record->vanished = true;
            MarkWindowVanished();
            DestroyWindow(window);
            return;
        }
    }
}

void Translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_SYSWMEVENT:
        TranslateWindowSystemEvent(event.syswm);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_QUIT:
        // The last window was closed: ask every window to close, once.
        CloseEveryWindow();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key);
        break;
    case SDL_MOUSEMOTION:
        TranslateMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel);
        break;
    default:
        break;
    }
}

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
    if (window == reinterpret_cast<HWND>(-1)) {
        if (msg.hwnd)
            return false;
    } else if (window && msg.hwnd != window) {
        return false;
    }
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

// Moves every waiting SDL event into the queue as window messages.
void PumpSdlEvents() {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // Every event is taken: watches added with SDL_AddEventWatch (DirectInput's motion sums)
    // have already seen each one when it was queued.
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(event);
}

} // namespace

void DropMessagesOf(HWND window) {
    auto& queue = Queue();
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->hwnd == window)
            it = queue.erase(it);
        else
            ++it;
    }
}

} // namespace win32
} // namespace platform

namespace win32 = platform::win32;

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (!msg)
        return FALSE;
    win32::PumpSdlEvents();
    win32::DeliverQuitRequest();
    const bool remove = (removeMsg & PM_REMOVE) != 0;

    auto& queue = win32::Queue();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (win32::Matches(*it, window, filterMin, filterMax)) {
            *msg = *it;
            if (remove)
                queue.erase(it);
            return TRUE;
        }
    }

    // WM_QUIT belongs to the thread, not to a window: a filter for one window never sees it.
    const bool threadMessages = window == nullptr || window == reinterpret_cast<HWND>(-1);
    if (win32::quitPosted && threadMessages) {
        MSG quit = win32::MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(win32::quitCode), 0);
        if (win32::Matches(quit, window, filterMin, filterMax)) {
            *msg = quit;
            if (remove)
                win32::quitPosted = false;
            return TRUE;
        }
    }

    for (HWND candidate : win32::LiveWindows()) {
        win32::Window* record = win32::LookupWindow(candidate);
        if (!record || !record->needsPaint)
            continue;
        MSG paint = win32::MakeMessage(candidate, WM_PAINT, 0, 0);
        if (win32::Matches(paint, window, filterMin, filterMax)) {
            *msg = paint; // WM_PAINT stays until the window is validated.
            return TRUE;
        }
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const WPARAM key = msg->wParam;
    char character = 0;
    const SDL_Keymod mods = SDL_GetModState();
    const bool upper = ((mods & KMOD_SHIFT) != 0) != ((mods & KMOD_CAPS) != 0);
    if (key >= 'A' && key <= 'Z')
        character = static_cast<char>(upper ? key : key - 'A' + 'a');
    else if (key >= '0' && key <= '9')
        character = static_cast<char>(key);
    else if (key == VK_SPACE || key == VK_RETURN || key == VK_BACK || key == VK_TAB ||
             key == VK_ESCAPE)
        character = static_cast<char>(key);
    if (!character)
        return FALSE;
    win32::Post(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                static_cast<WPARAM>(static_cast<unsigned char>(character)), msg->lParam);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg)
        return 0;
    win32::Window* record = win32::LookupWindow(msg->hwnd);
    if (!record)
        return 0;
    WNDPROC procedure = record->procedure;
    return procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    win32::Window* record = win32::LookupWindow(window);
    if (!record)
        return 0;
    WNDPROC procedure = record->procedure;
    return procedure(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !win32::LookupWindow(window))
        return FALSE;
    win32::Post(window, message, wParam, lParam);
    return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        ValidateRect(window, nullptr);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the window, where the window manager leaves the key to the program.
        if (wParam == VK_F4 && (static_cast<DWORD>(lParam) & (1u << 29)))
            return SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            return SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

void PostQuitMessage(int exitCode) {
    win32::quitPosted = true;
    win32::quitCode = exitCode;
}

BOOL ValidateRect(HWND window, const RECT*) {
    if (!window)
        return TRUE;
    win32::Window* record = win32::LookupWindow(window);
    if (!record)
        return FALSE;
    record->needsPaint = false; // The whole client area: partial update regions are not kept.
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
    win32::Window* record = win32::LookupWindow(window);
    if (!record)
        return FALSE;
    record->needsPaint = true;
    return TRUE;
}
