// Helpers of the Win32 stand-in's tests: a window procedure that records what it is sent, and
// a fixture that leaves no window, class or message behind.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <vector>

namespace win32test {

struct Sent {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Sent>& Received() {
    static std::vector<Sent> received;
    return received;
}

// Records every message, quits on WM_DESTROY (as the program's procedure does) and leaves the
// rest to DefWindowProcA.
inline LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Received().push_back(Sent{window, message, wParam, lParam});
    if (message == WM_DESTROY) {
        PostQuitMessage(7);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

inline int CountReceived(UINT message) {
    int count = 0;
    for (const Sent& sent : Received())
        if (sent.message == message)
            ++count;
    return count;
}

inline bool HaveDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

class Win32Test : public testing::Test {
  protected:
    static constexpr const char* kClass = "QuorvaneTest";

    void SetUp() override { Received().clear(); }

    void TearDown() override {
        for (HWND window : windows_)
            DestroyWindow(window);
        UnregisterClassA(kClass, GetModuleHandleA(nullptr));
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        Received().clear();
    }

    ATOM Register(UINT style = CS_DBLCLKS) {
        WNDCLASSA windowClass = {};
        windowClass.style = style;
        windowClass.lpfnWndProc = RecordingProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101));
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = kClass;
        return RegisterClassA(&windowClass);
    }

    HWND Create(int width, int height, DWORD style = WS_SYSMENU, const char* title = "Quorvane") {
        HWND window = CreateWindowExA(0, kClass, title, style, 0, 0, width, height, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
        if (window)
            windows_.push_back(window);
        return window;
    }

    std::vector<HWND> windows_;
};

} // namespace win32test

// Tests that open windows say why they do nothing without a display.
#define REQUIRE_DISPLAY()                                                                          \
    do {                                                                                           \
        if (!win32test::HaveDisplay())                                                             \
            GTEST_SKIP() << "needs an X display: run under tools/with-xserver.sh";                 \
    } while (0)
