// Inside platform/win32 only: the first picture of a window on a host that shows a window, and
// gives it the keyboard, only once it has drawn something.
#pragma once

#include <SDL.h>

namespace platform {
namespace win32 {

// True where a shown window has no focus and no place on the screen until its first frame is
// committed (Wayland).
bool ShowingNeedsAFrame();

// Commits one black frame to a shown OpenGL window, on a GL context of its own that is gone
// again on return (the calling thread's current context is restored). False when no context
// could be made; the window then waits for its first real frame.
bool CommitFirstFrame(SDL_Window* window);

} // namespace win32
} // namespace platform
