// In the browser the canvas's WebGL 2 context is the only one there is, and SDL makes it.
#include "d3d8_gl/glx_context.h"

namespace platform {
namespace d3d8_gl {

SDL_GLContext CreateExactGlxContext(SDL_Window*, int, int) {
    return nullptr;
}

} // namespace d3d8_gl
} // namespace platform
