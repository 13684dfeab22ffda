// Texels of the device's formats in the order OpenGL ES takes them, which has no BGRA: the
// 32-bit formats' bytes B, G, R, A become R, G, B, A, and the 16-bit formats that keep alpha
// in their top bits (A4R4G4B4, X1R5G5B5, A1R5G5B5) keep it in their bottom bits instead.
// Opaque formats get their alpha set, as no swizzle reads it as one there.
#pragma once

#include <d3d8types.h>

#include <cstddef>
#include <cstdint>

namespace platform {
namespace d3d8_gl {

// Whether `format`'s texels need reordering for OpenGL ES (R5G6B5 does not).
bool TexelsNeedOrder(D3DFORMAT format);

// Writes `count` texels of `format` from `in` to `out` in OpenGL ES's order.
void OrderTexels(D3DFORMAT format, const uint8_t* in, size_t count, uint8_t* out);

// The reverse for read-back: `count` pixels read as R, G, B, A bytes become B, G, R, A in place.
void RgbaToBgra(uint8_t* pixels, size_t count);

} // namespace d3d8_gl
} // namespace platform
