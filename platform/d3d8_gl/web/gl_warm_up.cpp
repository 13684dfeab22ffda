// In the browser there is no driver to load ahead: WebGL is part of the page.
#include "d3d8_gl/gl_warm_up.h"

namespace platform {
namespace d3d8_gl {

void FinishGlWarmUp() {}

} // namespace d3d8_gl
} // namespace platform
