// Keyboard and mouse through DirectInput 8, polled on each input tick.
#pragma once

#include <windows.h>
#include <dinput.h>

class Input {
  public:
    Input();

    // 0 when both devices are created, configured and acquired; 1 at the first failure.
    int InitDirectInput(HINSTANCE instance, HWND window);
    int ShutdownDirectInput();
    int Activate();
    // 0, or 1 when the tick must be skipped.
    int ReadKeyboard();
    int ReadMouse();
    bool KeyDown(int code) const;
    // A key whose press switched the game state is held back until a read finds it up, so
    // one press switches once however many ticks it lasts.
    void HoldUntilReleased(int code);
    // Ends the hold of every key the last keyboard read found up.
    void ReleaseHeldKeys();
    // Down, and not held back since it last switched the game state.
    bool FreshKeyDown(int code) const;

    IDirectInput8A* directInput;
    IDirectInputDevice8A* mouse;
    DIMOUSESTATE2 mouseState;
    IDirectInputDevice8A* keyboard;
    unsigned char keys[256];
    unsigned char active;
    unsigned char heldKeys[256]; // 1 for a key held back until it is released
};
