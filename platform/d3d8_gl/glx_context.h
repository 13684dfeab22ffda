// The GL context of a window on X11, made on the GLX configuration whose depth and stencil are
// exactly the ones asked for. SDL makes its context on the first configuration GLX lists for
// the attributes, and GLX lists the deepest depth buffer first: a 16-bit request gets 32 bits,
// and with them twice the depth memory to clear and test.
#pragma once

#include <SDL.h>

namespace platform {
namespace d3d8_gl {

// The context, or null where the window is not on X11, GLX cannot make contexts by their
// attributes, or no configuration matches exactly; the caller then asks SDL for one. SDL takes
// it as its own: made current, swapped and deleted through SDL_GL_*.
SDL_GLContext CreateExactGlxContext(SDL_Window* window, int depthBits, int stencilBits);

} // namespace d3d8_gl
} // namespace platform
