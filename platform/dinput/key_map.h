// Inside platform/dinput only: SDL key positions (scan codes) to DirectInput key codes.
#pragma once

#include <SDL.h>

#include <windows.h>

#include <cstddef>

namespace platform {
namespace dinput {

struct KeyMapping {
    SDL_Scancode scancode;
    BYTE code;
};

// Every key of a full PC keyboard. Two positions may share a code (the ISO key beside Return
// reports as backslash, as on a PC).
extern const KeyMapping kKeyMappings[];
extern const size_t kKeyMappingCount;

// Fills the 256-byte key array from SDL's key state: 0x80 for each key that is down, 0 for
// every other code.
void FillKeyArray(const Uint8* sdlState, int sdlStateCount, BYTE* keys);

} // namespace dinput
} // namespace platform
