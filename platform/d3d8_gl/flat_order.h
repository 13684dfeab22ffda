// Flat shading takes a primitive's colours from its first vertex, where OpenGL ES takes them
// from its last. Where GL cannot be told otherwise, a flat draw becomes a list of the same
// primitives, each turned so that it ends on the vertex Direct3D takes: a triangle keeps its
// winding (its vertices are rotated, not reversed), a line is drawn from its other end.
#pragma once

#include <d3d8types.h>

#include <cstddef>
#include <cstdint>

namespace platform {
namespace d3d8_gl {

// Whether a draw of `type` has a vertex that flat shading takes (not points).
bool NeedsFlatOrder(D3DPRIMITIVETYPE type);

// The vertex indices of the list, `base` added to each: of vertices first, first + 1, ...
// where `indices` is null, else of those `indices` (`indexSize` bytes each, little-endian)
// name. `count` is the draw's vertex (or index) count. Returns how many were written to
// `out`, which holds FlatOrderLength(type, count); `*lines` says whether the list is of lines.
size_t FlatOrderLength(D3DPRIMITIVETYPE type, uint32_t count);
size_t FlatOrder(D3DPRIMITIVETYPE type, uint32_t first, uint32_t count, const uint8_t* indices,
                 UINT indexSize, uint32_t base, uint32_t* out, bool* lines);

} // namespace d3d8_gl
} // namespace platform
