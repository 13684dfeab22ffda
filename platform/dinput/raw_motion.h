// Inside platform/dinput only: the mouse's own motion, before the pointer's acceleration and
// before the screen's edge stops it, where the window system reports it to every client.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform {
namespace dinput {

// True when the event carries the device's raw motion (XInput2 raw motion, which SDL's X11
// driver asks for on the root window and hands on as a window-system event); its motion is
// then in dx and dy. False for every other event, and on hosts without such events (Wayland:
// SDL binds the relative-pointer protocol only while it confines the pointer).
bool RawMotionOf(const SDL_Event& event, int64_t* dx, int64_t* dy);

} // namespace dinput
} // namespace platform
