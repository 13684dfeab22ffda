// Inside the platform layer only: work that the other stand-ins start when the program opens its
// first window, so that it runs beside the window system's start instead of after it.
#pragma once

namespace platform {

// Registers `start` to be called once, on the thread that opens the first window, before the
// window system is started. Meant for static registration; `start` returns at once.
bool WhenTheFirstWindowOpens(void (*start)());

// Calls what was registered, the first time only.
void FirstWindowOpening();

} // namespace platform
