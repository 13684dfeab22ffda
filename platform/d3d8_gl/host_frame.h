// Inside platform/d3d8_gl only: what the host does with a presented frame besides showing it.
#pragma once

namespace platform {
namespace d3d8_gl {

// Called once a frame has been swapped. On Linux nothing; in the browser the program's loop
// gives the page its turn here (the canvas shows the frame, the page's events arrive), since
// the program never returns to it.
void HandFrameToHost();

} // namespace d3d8_gl
} // namespace platform
