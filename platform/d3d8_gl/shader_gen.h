// GLSL 3.30 source of the fixed-function emulation for one key.
#pragma once

#include "d3d8_gl/ffp_key.h"

#include <string>

namespace platform {
namespace d3d8_gl {

// Attribute locations shared by the generator and the vertex layout.
enum AttributeLocation {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribDiffuse = 2,
    kAttribSpecular = 3,
    kAttribTexCoord0 = 4, // .. 11
};

std::string GenerateVertexShader(const FfpKey& key);
std::string GenerateFragmentShader(const FfpKey& key);

} // namespace d3d8_gl
} // namespace platform
