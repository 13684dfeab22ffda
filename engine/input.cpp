#include "engine/input.h"

#include <cstring>

#include "app/log.h"

Input::Input() : directInput(nullptr), mouse(nullptr), keyboard(nullptr), active(1) {
    std::memset(&mouseState, 0, sizeof(mouseState));
    std::memset(keys, 0, sizeof(keys));
}

int Input::InitDirectInput(HINSTANCE, HWND) {
    WriteLog("DI - InitDirectInput() called\n");
    return 1;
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

int Input::ReadKeyboard() { return 1; }

int Input::ReadMouse() { return 1; }

bool Input::KeyDown(int code) const { return (keys[code & 0xFF] & 0x80) != 0; }
