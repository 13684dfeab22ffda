// Where the back buffer lands in the window it is presented to.
#pragma once

namespace platform {
namespace d3d8 {

// A rectangle in the window's pixels, top-left origin.
struct WindowRect {
    int x, y, width, height;
};

// The whole window; with keepAspect the largest centred rectangle of the back buffer's aspect
// ratio (a full-screen back buffer on a display whose mode could not change), the rest of the
// window left for black bars.
WindowRect FitBackBuffer(unsigned backWidth, unsigned backHeight, int windowWidth, int windowHeight,
                         bool keepAspect);

} // namespace d3d8
} // namespace platform
