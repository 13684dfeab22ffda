// On Linux the window system shows a swapped frame by itself.
#include "d3d8_gl/host_frame.h"

namespace platform {
namespace d3d8_gl {

void HandFrameToHost() {}

} // namespace d3d8_gl
} // namespace platform
