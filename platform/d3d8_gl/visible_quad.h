// Where a pre-transformed, textured quad can change the render target at all.
//
// With the alpha test discarding zero alpha and the first stage's alpha made from the texture's
// (taken as it is, or multiplied), every fragment whose sample reaches only zero-alpha texels is
// discarded. A quad whose texture coordinates follow its screen position linearly therefore
// leaves nothing outside the screen rectangle that reaches the texture's visible texels, in any
// level the sample may read. Drawing only that rectangle gives the same pixels for less work.
#pragma once

#include "d3d8_gl/contract.h"
#include "d3d8_gl/visible_texels.h"

namespace platform {
namespace d3d8_gl {

// True when the draw is such a quad: *rect (half-open, back-buffer pixels; empty when nothing
// can show) then bounds every pixel it may change. `texture` is what is known of the texture of
// the first stage, null for none. False leaves *rect alone.
bool FindVisibleQuadRect(const DeviceState& state, const TextureTexels* texture,
                         D3DPRIMITIVETYPE type, UINT vertexCount, const void* vertices, UINT stride,
                         RECT* rect);

} // namespace d3d8_gl
} // namespace platform
