// The devices against a real window in an X server: motion summed from every event, focus
// taken away and given back, real keys by position.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/XInput2.h>

#include <windows.h>
#include <dinput.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "win32/sdl_window.h"

namespace {

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Hands every waiting event to the window layer, as the program's loop does.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, Uint32 timeoutMs = 3000) {
    const Uint32 start = SDL_GetTicks();
    while (!done()) {
        if (SDL_GetTicks() - start > timeoutMs)
            return false;
        Pump();
        SDL_Delay(10);
    }
    return true;
}

bool HaveXdotool() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

void Xdotool(const std::string& arguments) {
    ASSERT_EQ(0, std::system(("xdotool " + arguments).c_str())) << arguments;
}

class DeviceWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.lpszClassName = "DeviceWindowTest";
        classAtom_ = RegisterClassA(&windowClass);
        ASSERT_NE(0, classAtom_);
        window = CreateWindowExA(0, "DeviceWindowTest", "DeviceWindowTest", WS_SYSMENU, 0, 0, 320,
                                 240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, window);
        ShowWindow(window, SW_SHOWDEFAULT);
        ASSERT_TRUE(PumpUntil([&] { return platform::WindowHasKeyboardFocus(window); }))
            << "the window never got the keyboard focus";
        windowId = SDL_GetWindowID(platform::SdlWindowOf(window));

        ASSERT_EQ(DI_OK, DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                            reinterpret_cast<void**>(&directInput), nullptr));
        keyboard = Open(GUID_SysKeyboard, &c_dfDIKeyboard);
        mouse = Open(GUID_SysMouse, &c_dfDIMouse2);
        // Whatever the window's appearance made the pointer do is not the test's.
        Pump();
        ReadMouse();
    }

    void TearDown() override {
        if (other_)
            SDL_DestroyWindow(other_);
        if (keyboard)
            keyboard->Release();
        if (mouse)
            mouse->Release();
        if (directInput)
            directInput->Release();
        if (window)
            DestroyWindow(window);
        Pump();
        if (classAtom_)
            UnregisterClassA("DeviceWindowTest", nullptr);
    }

    IDirectInputDevice8A* Open(REFGUID guid, const DIDATAFORMAT* format) {
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(DI_OK, directInput->CreateDevice(guid, &device, nullptr));
        EXPECT_EQ(DI_OK, device->SetDataFormat(format));
        EXPECT_EQ(DI_OK,
                  device->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
        EXPECT_EQ(DI_OK, device->Acquire());
        return device;
    }

    DIMOUSESTATE2 ReadMouse() {
        DIMOUSESTATE2 state = {};
        EXPECT_EQ(DI_OK, mouse->GetDeviceState(sizeof(state), &state));
        return state;
    }

    bool KeyDown(BYTE code) {
        BYTE keys[256];
        EXPECT_EQ(DI_OK, keyboard->GetDeviceState(sizeof(keys), keys));
        return (keys[code] & 0x80) != 0;
    }

    void PushMotion(int dx, int dy) {
        SDL_Event event = {};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        ASSERT_EQ(1, SDL_PushEvent(&event));
    }

    void PushWindowEvent(Uint8 what) {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId;
        event.window.event = what;
        ASSERT_EQ(1, SDL_PushEvent(&event));
    }

    // Gives the keyboard focus to a window of no concern to the devices.
    bool FocusAnotherWindow() {
        other_ = SDL_CreateWindow("another window", 400, 300, 160, 120, SDL_WINDOW_SHOWN);
        if (!other_)
            return false;
        SDL_RaiseWindow(other_);
        SDL_SetWindowInputFocus(other_);
        return PumpUntil([&] { return SDL_GetKeyboardFocus() == other_; });
    }

    bool FocusOurWindow() {
        SetForegroundWindow(window);
        SDL_SetWindowInputFocus(platform::SdlWindowOf(window));
        return PumpUntil([&] { return platform::WindowHasKeyboardFocus(window); });
    }

    HWND window = nullptr;
    Uint32 windowId = 0;
    IDirectInput8A* directInput = nullptr;
    IDirectInputDevice8A* keyboard = nullptr;
    IDirectInputDevice8A* mouse = nullptr;

  private:
    ATOM classAtom_ = 0;
    SDL_Window* other_ = nullptr;
};

TEST_F(DeviceWindowTest, MotionIsSummedOverEveryEventWhoeverTakesItFromTheQueue) {
    PushMotion(3, -2);
    PushMotion(10, 4);
    Pump();            // the window layer takes these two
    PushMotion(-1, 7); // this one is still queued at the read
    DIMOUSESTATE2 state = ReadMouse();
    EXPECT_EQ(12, state.lX);
    EXPECT_EQ(9, state.lY);

    Pump();
    state = ReadMouse();
    EXPECT_EQ(0, state.lX) << "an event is counted once";
    EXPECT_EQ(0, state.lY);

    SDL_Event drained;
    PushMotion(5, 5);
    while (SDL_PollEvent(&drained)) {
    }
    EXPECT_EQ(5, ReadMouse().lX) << "taken from the queue by someone else";
}

TEST_F(DeviceWindowTest, OnlyTheExclusiveMouseHoldsThePointerAndUntilItGoes) {
    EXPECT_EQ(SDL_FALSE, SDL_GetRelativeMouseMode()) << "non-exclusive: the pointer is free";
    DIMOUSESTATE2 state;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(DIERR_INPUTLOST, mouse->GetDeviceState(sizeof(state), &state));
    EXPECT_EQ(DI_OK, mouse->Acquire());
    EXPECT_EQ(SDL_FALSE, SDL_GetRelativeMouseMode()) << "non-exclusive, acquired again";

    EXPECT_EQ(DIERR_ACQUIRED,
              mouse->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_EQ(DI_OK, mouse->Unacquire());
    ASSERT_EQ(DI_OK, mouse->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_EQ(DI_OK, mouse->Acquire());
    EXPECT_EQ(SDL_TRUE, SDL_GetRelativeMouseMode()) << "exclusive, acquired with the focus";
    EXPECT_EQ(DI_OK, mouse->Unacquire());
    EXPECT_EQ(SDL_FALSE, SDL_GetRelativeMouseMode()) << "let go on Unacquire";
    EXPECT_EQ(DI_OK, mouse->Acquire());
    EXPECT_EQ(SDL_TRUE, SDL_GetRelativeMouseMode());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(DIERR_INPUTLOST, mouse->GetDeviceState(sizeof(state), &state));
    EXPECT_EQ(SDL_FALSE, SDL_GetRelativeMouseMode()) << "let go when the focus went";
    EXPECT_EQ(DI_OK, mouse->Acquire());
    EXPECT_EQ(SDL_TRUE, SDL_GetRelativeMouseMode());

    // The keyboard never holds or lets go of the pointer.
    keyboard->Unacquire();
    EXPECT_EQ(DI_OK, keyboard->Acquire());
    EXPECT_EQ(SDL_TRUE, SDL_GetRelativeMouseMode());
    mouse->Release();
    mouse = nullptr;
    EXPECT_EQ(SDL_FALSE, SDL_GetRelativeMouseMode()) << "let go on Release";
}

// The X server's raw motion, as SDL hands it on: a window-system event whose cookie holds the
// decoded record while the event watches run.
TEST_F(DeviceWindowTest, RawMotionIsTheDevicesAndThePointersMotionIsNotCountedBeside) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(platform::SdlWindowOf(window), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        GTEST_SKIP() << "not X11";
    const struct {
        unsigned char mask;
        std::vector<double> values;
        LONG x, y;
    } cases[] = {
        {0x3, {-50.0, 4.0}, -50, 4}, // beyond where the pointer stops
        {0x2, {7.0}, 0, 7},          // only y moved
        {0x1, {2.6}, 3, 0},          // rounded
    };
    for (const auto& c : cases) {
        unsigned char mask[1] = {c.mask};
        std::vector<double> values = c.values;
        XIRawEvent raw = {};
        raw.evtype = XI_RawMotion;
        raw.valuators.mask_len = 1;
        raw.valuators.mask = mask;
        raw.raw_values = values.data();
        raw.valuators.values = values.data();
        SDL_SysWMmsg message = {};
        SDL_VERSION(&message.version);
        message.subsystem = SDL_SYSWM_X11;
        message.msg.x11.event.xcookie.type = GenericEvent;
        message.msg.x11.event.xcookie.evtype = XI_RawMotion;
        message.msg.x11.event.xcookie.data = &raw;
        SDL_Event event = {};
        event.type = SDL_SYSWMEVENT;
        event.syswm.msg = &message;
        ASSERT_EQ(1, SDL_PushEvent(&event)); // the watch sees it here, while `raw` lives
        PushMotion(-10, 1); // the pointer's own motion, which the raw event comes before
        Pump();
        const DIMOUSESTATE2 state = ReadMouse();
        EXPECT_EQ(c.x, state.lX) << int(c.mask);
        EXPECT_EQ(c.y, state.lY) << int(c.mask);
    }
}

TEST_F(DeviceWindowTest, WheelAndButtonsAreReadAlong) {
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId;
    event.wheel.y = 2;
    SDL_PushEvent(&event);
    event.wheel.y = 1;
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&event);

    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = windowId;
    event.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&event);
    event.button.button = SDL_BUTTON_X2;
    SDL_PushEvent(&event);

    DIMOUSESTATE2 state = ReadMouse();
    EXPECT_EQ(120, state.lZ);
    EXPECT_EQ(0x00, state.rgbButtons[0]);
    EXPECT_EQ(0x80, state.rgbButtons[1]) << "right";
    EXPECT_EQ(0x00, state.rgbButtons[2]);
    EXPECT_EQ(0x80, state.rgbButtons[4]) << "X2";

    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&event);
    state = ReadMouse();
    EXPECT_EQ(0, state.lZ);
    EXPECT_EQ(0x00, state.rgbButtons[1]);
    EXPECT_EQ(0x80, state.rgbButtons[4]);
}

TEST_F(DeviceWindowTest, LosingTheFocusIsReportedOnceThenTheDeviceIsNotAcquired) {
    BYTE keys[256];
    DIMOUSESTATE2 state;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushMotion(50, 50); // made while the device was not ours
    EXPECT_EQ(DIERR_INPUTLOST, keyboard->GetDeviceState(sizeof(keys), keys));
    EXPECT_EQ(DIERR_NOTACQUIRED, keyboard->GetDeviceState(sizeof(keys), keys));
    EXPECT_EQ(DIERR_INPUTLOST, mouse->GetDeviceState(sizeof(state), &state));
    EXPECT_EQ(DIERR_NOTACQUIRED, mouse->GetDeviceState(sizeof(state), &state));

    // The window still has the focus in fact, so acquiring succeeds.
    EXPECT_EQ(DI_OK, keyboard->Acquire());
    EXPECT_EQ(DI_OK, mouse->Acquire());
    PushMotion(1, 2);
    state = ReadMouse();
    EXPECT_EQ(1, state.lX);
    EXPECT_EQ(2, state.lY);
    EXPECT_EQ(DI_OK, keyboard->GetDeviceState(sizeof(keys), keys));

    // Another window's focus is none of ours.
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId + 1000;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
    EXPECT_EQ(DI_OK, keyboard->GetDeviceState(sizeof(keys), keys));

    EXPECT_EQ(DI_OK, keyboard->Unacquire());
    EXPECT_EQ(DIERR_NOTACQUIRED, keyboard->GetDeviceState(sizeof(keys), keys));
}

TEST_F(DeviceWindowTest, WhileAnotherWindowHasTheFocusAcquiringIsRefused) {
    if (!FocusAnotherWindow())
        GTEST_SKIP() << "the window manager did not move the focus";
    BYTE keys[256];
    DIMOUSESTATE2 state;
    EXPECT_EQ(DIERR_INPUTLOST, keyboard->GetDeviceState(sizeof(keys), keys));
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, keyboard->Acquire());
    EXPECT_EQ(DIERR_NOTACQUIRED, keyboard->GetDeviceState(sizeof(keys), keys));
    EXPECT_EQ(DIERR_INPUTLOST, mouse->GetDeviceState(sizeof(state), &state));
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, mouse->Acquire());
    EXPECT_EQ(DIERR_NOTACQUIRED, mouse->GetDeviceState(sizeof(state), &state));

    ASSERT_TRUE(FocusOurWindow());
    EXPECT_EQ(DI_OK, keyboard->Acquire());
    EXPECT_EQ(DI_OK, mouse->Acquire());
    EXPECT_EQ(DI_OK, keyboard->GetDeviceState(sizeof(keys), keys));
    EXPECT_EQ(DI_OK, mouse->GetDeviceState(sizeof(state), &state));
}

TEST_F(DeviceWindowTest, RealKeysAreReadByPositionAndNoneSticksAcrossAFocusChange) {
    if (!HaveXdotool())
        GTEST_SKIP() << "xdotool is not installed";
    Xdotool("keydown w");
    EXPECT_TRUE(PumpUntil([&] { return KeyDown(DIK_W); })) << "W never went down";
    Xdotool("keydown Left");
    EXPECT_TRUE(PumpUntil([&] { return KeyDown(DIK_LEFT); })) << "Left never went down";
    EXPECT_FALSE(KeyDown(DIK_A));

    if (!FocusAnotherWindow()) {
        Xdotool("keyup w keyup Left");
        GTEST_SKIP() << "the window manager did not move the focus";
    }
    Xdotool("keyup w"); // released elsewhere; Left stays held
    ASSERT_TRUE(FocusOurWindow());
    BYTE keys[256];
    EXPECT_EQ(DIERR_INPUTLOST, keyboard->GetDeviceState(sizeof(keys), keys));
    ASSERT_EQ(DI_OK, keyboard->Acquire());
    EXPECT_FALSE(KeyDown(DIK_W)) << "released while away";
    // A key still held shows again once the server repeats it (SDL reports only modifiers
    // held from before the focus came back at once).
    EXPECT_TRUE(PumpUntil([&] { return KeyDown(DIK_LEFT); })) << "still held";
    EXPECT_FALSE(KeyDown(DIK_W));

    Xdotool("keyup Left");
    EXPECT_TRUE(PumpUntil([&] { return !KeyDown(DIK_LEFT); }));
}

} // namespace
