// In the browser the program's loop runs inside one call from the page (emscripten's
// asynchronous unwinding lets it block): each frame it yields to the page's event loop, which
// composites the canvas and delivers the input events SDL turns into the program's messages.
#include "d3d8_gl/host_frame.h"

#include <emscripten.h>

namespace platform {
namespace d3d8_gl {

void HandFrameToHost() {
    emscripten_sleep(0);
}

} // namespace d3d8_gl
} // namespace platform
