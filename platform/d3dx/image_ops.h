// Operations on decoded images between the file and the texture: the colour key, resizing,
// mip-level reduction and conversion to the texture's texel format.
#pragma once

#include "d3dx/image.h"

#include <windows.h>

#include <d3d8types.h>

namespace d3dx {

// Every texel equal to `key` (whole ARGB) becomes 0x00000000. Returns how many were keyed.
size_t ApplyColorKey(Image& image, uint32_t key);

// Resamples to width x height: nearest texel for D3DX_FILTER_NONE and D3DX_FILTER_POINT,
// bilinear otherwise.
void Resize(const Image& src, uint32_t width, uint32_t height, uint32_t filter, Image& dst);

// The next mip level: each texel the mean of the 2 x 2 block above it (the last row or column
// of an odd size is folded into its neighbour's block). Box and linear filters agree on an
// exact halving.
void HalveBox(const Image& src, Image& dst);

// Bytes per texel of a texture format this loader writes, or 0 for one it cannot.
uint32_t TexelBytes(D3DFORMAT format);
// Writes one row of ARGB texels in `format`.
void ConvertRow(const uint32_t* src, uint32_t count, D3DFORMAT format, uint8_t* dst);

} // namespace d3dx
