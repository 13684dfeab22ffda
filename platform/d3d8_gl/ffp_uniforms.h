// The std140 uniform block of the generated programs, mirrored byte for byte.
#pragma once

#include <cstddef>

namespace platform {
namespace d3d8_gl {

struct FfpLight {
    float diffuse[4];
    float specular[4];
    float ambient[4];
    float position[4];    // camera space; w = range
    float direction[4];   // camera space, normalised
    float attenuation[4]; // a0, a1, a2
    float spot[4];        // cos(theta/2), cos(phi/2), falloff
};

struct FfpUniforms {
    float worldView[16];
    float projection[16];
    float normalMatrix[16];
    float texture[8][16];
    float materialDiffuse[4];
    float materialAmbient[4];
    float materialSpecular[4];
    float materialEmissive[4];
    float globalAmbient[4];
    float textureFactor[4];
    float viewport[4];    // x, y, width, height in pixels of the render target
    float pixelOffset[2]; // clip-space shift to the pixel-centre convention
    float materialPower;  // the material's specular exponent
    float alphaReference; // D3DRS_ALPHAREF, 0 to 255
    float target[4];      // x: the sign of clip-space y in the target; y: upward nudge in pixels
    float fogColor[4];
    float fog[4];      // start, end, density; w: 1 where pixel fog reads eye depth (w), 0 for z
    float fogDepth[4]; // the viewport's MinZ and 1 / (MaxZ - MinZ): z before the depth range
    FfpLight lights[8];
};

static_assert(sizeof(FfpUniforms) == 16 * 4 * 11 + 16 * 12 + 112 * 8, "std140 mirror");
static_assert(offsetof(FfpUniforms, alphaReference) == offsetof(FfpUniforms, viewport) + 28,
              "vec2 and two floats share one std140 slot");

// The GLSL declaration matching FfpUniforms.
extern const char* const kFfpUniformBlockGlsl;

} // namespace d3d8_gl
} // namespace platform
