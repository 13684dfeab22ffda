// Bounds of a static vertex buffer's triangles in runs of consecutive vertices, and the parts
// of a triangle-list draw that can show anything under a given transform. A run whose box lies
// wholly outside one plane of the clip volume holds triangles that the clipper would remove
// entirely; leaving it out draws the same pixels, and the triangles that remain keep their
// order. Runs are short, so that a long strip of a big mesh crossing the edge of the view
// leaves out what lies beyond it; groups of runs have boxes of their own, so that a group wholly
// inside or wholly outside the volume settles all its runs with one test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {
namespace d3d8_gl {

class ChunkBounds {
  public:
    // Vertices per run: a whole number of triangles.
    static const uint32_t kVertices = 3 * 32;
    static const uint32_t kRunsPerGroup = 8;

    // From the buffer's contents, positions being the first three floats of each vertex.
    // Empty when the buffer holds fewer than two groups of runs.
    void Build(const uint8_t* bytes, size_t length, size_t stride);
    bool empty() const { return runs_.empty(); }

    // The vertex ranges of [first, first + count) that may be visible when positions go to
    // clip space by row vector times `matrix` (row-major 4x4, Direct3D's clip volume
    // -w <= x, y <= w, 0 <= z <= w). Consecutive visible runs merge; `first` and `count` of
    // each range go to the two arrays, which hold room for every run. Returns the number of
    // ranges.
    size_t Visible(const float matrix[16], uint32_t first, uint32_t count, uint32_t* starts,
                   uint32_t* counts) const;

    size_t runs() const { return runs_.size() / 6; }

  private:
    std::vector<float> runs_;   // per run: centre xyz, half extent xyz
    std::vector<float> groups_; // the same for each group of kRunsPerGroup runs
};

} // namespace d3d8_gl
} // namespace platform
