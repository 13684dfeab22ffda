#include "d3d8_gl/gl_profile.h"

namespace platform {
namespace d3d8_gl {

namespace {

const GlProfile kOpenGl33Core = {
    "OpenGL 3.3 core", 3, 3, true, "#version 330 core\n", true, true, true, true,
};

} // namespace

const GlProfile& ActiveGlProfile() {
    return kOpenGl33Core;
}

} // namespace d3d8_gl
} // namespace platform
