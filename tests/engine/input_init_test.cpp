// InitDirectInput against the real input stand-in: its log lines step by step.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "engine/input.h"
#include "engine/log_capture.h"

namespace {

// These four steps succeed with or without a window, so each test appends only the lines its own
// window adds. The comparison is exact, which makes the blanks before the line ends part of the
// text.
const char kCreated[] = "DI - InitDirectInput() called\n"
                        "DI - Direct Input interface successfully created \n"
                        "DI - Direct Input Keyboard device created \n"
                        "DI - Data format set for keyboard \n";

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Empties the message queue without waiting: the peek returns false as soon as nothing is queued.
// PM_REMOVE is what ends the loop, since a message left in the queue would be found again.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

class InputInitTest : public testing::Test {
  protected:
    // A window of the test's own; shown, it has the keyboard focus.
    HWND OpenWindow(bool show) {
        // With no display there is nothing to open a window on. The null result lets a test skip
        // itself, and both members stay empty for TearDown.
        if (!std::getenv("DISPLAY"))
            return nullptr;
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.lpszClassName = "InputInitTest";
        classAtom_ = RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, "InputInitTest", "InputInitTest", WS_SYSMENU, 0, 0, 320, 240,
                                  nullptr, nullptr, nullptr, nullptr);
        if (window_ && show)
            ShowWindow(window_, SW_SHOWDEFAULT);
        // Handles the messages queued by creating and showing the window before the test goes on
        // to InitDirectInput.
        Pump();
        return window_;
    }

    // Runs in reverse order of set-up: the devices go before the window they were bound to, and
    // the window before its class, because Windows does not unregister a class that still has
    // windows.
    void TearDown() override {
        input.ShutdownDirectInput();
        if (window_)
            DestroyWindow(window_);
        Pump();
        if (classAtom_)
            UnregisterClassA("InputInitTest", nullptr);
    }

    Input input;

  private:
    ATOM classAtom_ = 0;
    HWND window_ = nullptr;
};

TEST_F(InputInitTest, WithoutAWindowTheKeyboardsCooperationFails) {
    LogCapture log;
    // Initialization stops at the first failing step, so the result is 1 and the mouse is still
    // null.
    EXPECT_EQ(1, input.InitDirectInput(nullptr, nullptr));
    EXPECT_EQ(std::string(kCreated) + "DI - Failed to set cooperative level for keyboard \n",
              log.Text());
    EXPECT_NE(nullptr, input.directInput);
    EXPECT_NE(nullptr, input.keyboard) << "kept for the shutdown to release";
    EXPECT_EQ(nullptr, input.mouse);

    EXPECT_EQ(0, input.ShutdownDirectInput());
    EXPECT_EQ(nullptr, input.directInput);
    EXPECT_EQ(nullptr, input.keyboard);
}

TEST_F(InputInitTest, AWindowWithoutTheFocusCannotAcquireTheKeyboard) {
    HWND window = OpenWindow(false);
    if (!window)
        GTEST_SKIP() << "no X display";
    LogCapture log;
    EXPECT_EQ(1, input.InitDirectInput(nullptr, window));
    // Setting the level succeeds without the focus; acquiring is the step that fails, and no mouse
    // line follows it.
    EXPECT_EQ(std::string(kCreated) + "DI - Cooperateive level set for keyboard \n"
                                      "DI - Error acquiring the keyboard device \n",
              log.Text());
}

TEST_F(InputInitTest, TheFocusedWindowGetsBothDevices) {
    HWND window = OpenWindow(true);
    if (!window)
        GTEST_SKIP() << "no X display";
    LogCapture log;
    EXPECT_EQ(0, input.InitDirectInput(nullptr, window));
    EXPECT_EQ(std::string(kCreated) + "DI - Cooperateive level set for keyboard \n"
                                      "DI - Keyboard acquired \n"
                                      "DI - Direct Input Mouse device created \n"
                                      "DI - Mouse data format set \n"
                                      "DI - Cooperative level set for mouse \n"
                                      "DI - Mouse acquired\n"
                                      "DI - Direct Input initialization succesful.\n",
              log.Text());
    // Both devices are already acquired here, so they can be read at once.
    EXPECT_EQ(0, input.ReadKeyboard());
    EXPECT_EQ(0, input.ReadMouse());
    EXPECT_FALSE(input.KeyDown(DIK_ESCAPE));

    EXPECT_EQ(0, input.ShutdownDirectInput());
    EXPECT_EQ(0, input.ShutdownDirectInput()) << "twice is harmless";
}

} // namespace
