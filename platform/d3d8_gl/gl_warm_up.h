// Starting the GL driver early: loading it and its compiler takes longer than anything else in
// opening the first window, and needs no window. When the program opens its first window on an
// X display, a thread of ours connects to the display on its own and asks GLX about it, which
// loads the driver, while the window system starts on the program's thread; the window's own
// GL set-up then finds the driver loaded.
#pragma once

namespace platform {
namespace d3d8_gl {

// Waits for the warm-up and lets go of its connection; the first backend calls it once its
// context is made. Does nothing when there was none.
void FinishGlWarmUp();

} // namespace d3d8_gl
} // namespace platform
