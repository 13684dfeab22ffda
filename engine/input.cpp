#include "engine/input.h"

#include <cstring>

#include "base/log.h"

Input::Input() : directInput(nullptr), mouse(nullptr), keyboard(nullptr), active(1) {
    std::memset(&mouseState, 0, sizeof(mouseState));
    std::memset(keys, 0, sizeof(keys));
    std::memset(heldKeys, 0, sizeof(heldKeys));
}

int Input::InitDirectInput(HINSTANCE instance, HWND window) {
    WriteLog("DI - InitDirectInput() called\n");

    void* created = nullptr;
    const HRESULT result =
        DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A, &created, nullptr);
    directInput = static_cast<IDirectInput8A*>(created);
    if (FAILED(result)) {
        WriteLog("DI - Failed to Create a Direct Input interface \n");
        return 1;
    }
    WriteLog("DI - Direct Input interface successfully created \n");

    if (FAILED(directInput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr))) {
        WriteLog("DI - Failed to Create a Direct Input keyboard device \n");
        return 1;
    }
    WriteLog("DI - Direct Input Keyboard device created \n");

    if (FAILED(keyboard->SetDataFormat(&c_dfDIKeyboard))) {
        WriteLog("DI - Failed to set data format for keyboard \n");
        return 1;
    }
    WriteLog("DI - Data format set for keyboard \n");

    if (FAILED(keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) {
        WriteLog("DI - Failed to set cooperative level for keyboard \n");
        return 1;
    }
    WriteLog("DI - Cooperateive level set for keyboard \n");

    if (FAILED(keyboard->Acquire())) {
        WriteLog("DI - Error acquiring the keyboard device \n");
        return 1;
    }
    WriteLog("DI - Keyboard acquired \n");

    if (FAILED(directInput->CreateDevice(GUID_SysMouse, &mouse, nullptr))) {
        WriteLog("DI - Error creating a mouse device \n");
        return 1;
    }
    WriteLog("DI - Direct Input Mouse device created \n");

    if (FAILED(mouse->SetDataFormat(&c_dfDIMouse2))) {
        WriteLog("DI - Error setting mouse data format \n");
        return 1;
    }
    WriteLog("DI - Mouse data format set \n");

    if (FAILED(mouse->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) {
        WriteLog("DI - Error setting mouse cooperative level \n");
        return 1;
    }
    WriteLog("DI - Cooperative level set for mouse \n");

    if (FAILED(mouse->Acquire())) {
        WriteLog("DI - Error acquiring the mouse \n");
        return 1;
    }
    WriteLog("DI - Mouse acquired\n");

    WriteLog("DI - Direct Input initialization succesful.\n");
    return 0;
}

int Input::ShutdownDirectInput() {
    WriteLog("DI - ShutdownDirectInput() called.\n");
    if (mouse) {
        mouse->Unacquire();
        mouse->Release();
        mouse = nullptr;
    }
    if (keyboard) {
        keyboard->Unacquire();
        keyboard->Release();
        keyboard = nullptr;
    }
    if (directInput) {
        directInput->Release();
        directInput = nullptr;
    }
    return 0;
}

int Input::Activate() {
    active = 1;
    return 0;
}

int Input::ReadKeyboard() {
    if (active != 1)
        return 0;
    HRESULT result = keyboard->GetDeviceState(sizeof(keys), keys);
    if (SUCCEEDED(result))
        return 0;
    if (result != DIERR_INPUTLOST && result != DIERR_NOTACQUIRED)
        return 1;
    if (keyboard->Acquire() == DIERR_OTHERAPPHASPRIO)
        return 1;
    keyboard->GetDeviceState(sizeof(keys), keys);
    return 0;
}

int Input::ReadMouse() {
    if (active != 1)
        return 0;
    // A failed read must not disturb the state of the last good one, so read into a copy.
    DIMOUSESTATE2 state;
    HRESULT result = mouse->GetDeviceState(sizeof(state), &state);
    if (SUCCEEDED(result)) {
        mouseState = state;
        return 0;
    }
    if (result != DIERR_INPUTLOST)
        return 1;
    if (mouse->Acquire() == DIERR_OTHERAPPHASPRIO)
        return 1;
    if (SUCCEEDED(mouse->GetDeviceState(sizeof(state), &state)))
        mouseState = state;
    return 0;
}

bool Input::KeyDown(int code) const {
    return (keys[code & 0xFF] & 0x80) != 0;
}

void Input::HoldUntilReleased(int code) {
    heldKeys[code & 0xFF] = 1;
}

void Input::ReleaseHeldKeys() {
    for (int code = 0; code < 256; ++code)
        if (!KeyDown(code))
            heldKeys[code] = 0;
}

bool Input::FreshKeyDown(int code) const {
    return KeyDown(code) && heldKeys[code & 0xFF] == 0;
}
