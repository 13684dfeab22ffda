// Whether a draw samples a stage's texture magnified at every pixel it covers. There the
// sampler filters the first level with its magnification filter whatever its mipmap filter
// says, so a sampler without mipmaps gives the same texels; a software rasteriser then skips the
// choice between levels and the blend of two (a third of the cost of sampling, measured on one).
//
// The level of detail at a pixel is log2 of rho, the texels per pixel that the coordinates move
// on screen, plus the stage's bias. Across a triangle seen in perspective, u/w, v/w and 1/w vary
// linearly on screen, so du/dx = N(x, y) / q(x, y)^2 with N and q = 1/w affine; over the part of
// the triangle inside the clip volume, |N| is at most its largest value at a corner and q at
// least its smallest. Rho is bounded by the sum of both coordinates' movement in texels, which
// is at least what any rasteriser takes for it, and the corners are moved out by the pixels
// that a rasteriser's 2x2 quads reach past an edge. Only a draw whose bound stays below one
// texel per pixel, with a margin, is magnified; one it cannot bound (too many triangles, an
// index or vertex past its buffer, a corner at or behind the eye) is not.
#pragma once

#include <d3d8types.h>

#include <cstddef>
#include <cstdint>

namespace platform {
namespace d3d8_gl {

struct MagnifiedQuery {
    D3DPRIMITIVETYPE type;
    uint32_t first;          // first vertex, or first index
    uint32_t count;          // vertices (or indices) read
    const uint8_t* vertices; // the vertices the draw reads from, vertexBytes long
    size_t vertexBytes;
    UINT stride;
    DWORD fvf;              // D3DFVF_XYZ or D3DFVF_XYZRHW positions
    const uint8_t* indices; // null for a draw without indices
    size_t indexBytes;
    UINT indexSize; // 2 or 4
    UINT baseVertex;
    const float* clip;   // object space to clip space, row-major, row vector times matrix
    float viewportWidth; // pixels of the back buffer
    float viewportHeight;
    UINT coordSet; // the stage's coordinate set, passed through
    // The stage's texture transform (row-major, row vector times matrix) and the count of its
    // results used, or null and 0; projected transforms are not looked at.
    const float* textureMatrix;
    UINT transformCount;
    float texelsWide; // of the level sampled first
    float texelsHigh;
    float bias; // added to the level of detail
};

// Triangles looked at, at most; a larger draw is taken as not magnified.
constexpr uint32_t kMagnifiedMaxTriangles = 256;

bool SamplesMagnified(const MagnifiedQuery& query);

} // namespace d3d8_gl
} // namespace platform
