// Where a texture level can be seen at all: the smallest rectangle of texels outside which
// every texel's alpha is zero. Drawing code that discards zero alpha (the alpha test) needs
// nothing outside it.
#pragma once

#include <d3d8types.h>

#include <cstdint>

namespace platform {
namespace d3d8 {

// Half-open texel rectangle [left, right) x [top, bottom); empty when right <= left.
struct TexelBounds {
    UINT left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

// True when the format has alpha; *bounds is then the level's texels of nonzero alpha.
bool FindVisibleTexels(D3DFORMAT format, const uint8_t* texels, UINT width, UINT height, UINT pitch,
                       TexelBounds* bounds);

} // namespace d3d8
} // namespace platform
