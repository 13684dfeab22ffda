#include "d3d8_gl/gl_profile.h"

#include <cstring>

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

bool SoftwareRasteriser(const char* renderer) {
    static const char* const kNames[] = {"llvmpipe", "softpipe", "SwiftShader"};
    if (!renderer)
        return false;
    for (const char* name : kNames)
        if (std::strstr(renderer, name))
            return true;
    return false;
}

} // namespace d3d8_gl
} // namespace platform
