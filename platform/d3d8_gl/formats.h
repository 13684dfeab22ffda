// How the texture formats the device offers map onto GL.
#pragma once

#include "d3d8_gl/gl_profile.h"

#include <d3d8types.h>
#include <epoxy/gl.h>

namespace platform {
namespace d3d8_gl {

struct GlFormat {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    UINT bytesPerTexel;
    bool opaque; // alpha reads as one (the X formats and R5G6B5)
};

// False for a format the device does not offer as a texture. The 32-bit formats ask for an
// unsized GL_RGBA, which lets the driver store the texels in the B, G, R, A order they come in:
// an upload is then a copy, where GL_RGBA8 made a software driver reorder every texel.
// Without BGRA (OpenGL ES) the texels come reordered (texel_order.h), alpha last.
inline bool LookupEsFormat(D3DFORMAT format, GlFormat* out) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
        *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 4, false};
        return true;
    case D3DFMT_X8R8G8B8:
        *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 4, true};
        return true;
    case D3DFMT_A4R4G4B4:
        *out = {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2, false};
        return true;
    case D3DFMT_R5G6B5:
        *out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, true};
        return true;
    case D3DFMT_X1R5G5B5:
        *out = {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2, true};
        return true;
    case D3DFMT_A1R5G5B5:
        *out = {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2, false};
        return true;
    default:
        return false;
    }
}

inline bool LookupFormat(D3DFORMAT format, GlFormat* out) {
    if (!ActiveGlProfile().bgra)
        return LookupEsFormat(format, out);
    switch (format) {
    case D3DFMT_A8R8G8B8:
        *out = {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, 4, false};
        return true;
    case D3DFMT_X8R8G8B8:
        *out = {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, 4, true};
        return true;
    case D3DFMT_A4R4G4B4:
        *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, false};
        return true;
    case D3DFMT_R5G6B5:
        *out = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, true};
        return true;
    case D3DFMT_X1R5G5B5:
        *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, true};
        return true;
    case D3DFMT_A1R5G5B5:
        *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false};
        return true;
    default:
        return false;
    }
}

} // namespace d3d8_gl
} // namespace platform
