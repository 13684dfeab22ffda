#include "d3d8_gl/chunk_cull.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace d3d8 {

void ChunkBounds::Build(const uint8_t* bytes, size_t length, size_t stride) {
    boxes_.clear();
    if (stride < 12)
        return;
    const size_t vertices = length / stride;
    if (vertices < 2 * kVertices)
        return;
    const size_t runs = (vertices + kVertices - 1) / kVertices;
    boxes_.resize(runs * 6);
    for (size_t run = 0; run < runs; ++run) {
        float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
        const size_t end = std::min(vertices, (run + 1) * kVertices);
        bool finite = true;
        for (size_t v = run * kVertices; v < end; ++v) {
            float p[3];
            std::memcpy(p, bytes + v * stride, sizeof(p));
            for (int c = 0; c < 3; ++c) {
                finite = finite && std::isfinite(p[c]);
                low[c] = std::min(low[c], p[c]);
                high[c] = std::max(high[c], p[c]);
            }
        }
        float* box = &boxes_[run * 6];
        for (int c = 0; c < 3; ++c) {
            // A run with a position that is not a finite number is never left out.
            box[c] = finite ? 0.5f * (low[c] + high[c]) : 0.0f;
            box[3 + c] = finite ? 0.5f * (high[c] - low[c]) : INFINITY;
        }
    }
}

namespace {

// The six planes of the clip volume as functions of the object-space position (a, b, c, d):
// a point is inside where a*x + b*y + c*z + d >= 0 for every plane. Widened by a margin of 5 %
// of w at the sides, which covers the shift of pixel centres, and a little at near and far.
void ClipPlanes(const float m[16], double planes[6][4]) {
    // Column j of the row-major matrix gives clip component j.
    auto column = [m](int j, double out[4]) {
        for (int i = 0; i < 4; ++i)
            out[i] = m[i * 4 + j];
    };
    double x[4], y[4], z[4], w[4];
    column(0, x);
    column(1, y);
    column(2, z);
    column(3, w);
    const double side = 1.05, depth = 1e-3;
    for (int i = 0; i < 4; ++i) {
        planes[0][i] = side * w[i] + x[i];
        planes[1][i] = side * w[i] - x[i];
        planes[2][i] = side * w[i] + y[i];
        planes[3][i] = side * w[i] - y[i];
        planes[4][i] = z[i] + depth * w[i];
        planes[5][i] = (1.0 + depth) * w[i] - z[i];
    }
}

} // namespace

size_t ChunkBounds::Visible(const float matrix[16], uint32_t first, uint32_t count,
                            uint32_t* starts, uint32_t* counts) const {
    double planes[6][4];
    ClipPlanes(matrix, planes);
    const size_t runsHeld = runs();
    size_t ranges = 0;
    const uint32_t end = first + count;
    for (uint32_t at = first; at < end; at += kVertices) {
        const uint32_t pieceEnd = std::min(end, at + kVertices);
        // The piece spans at most two runs of the buffer.
        const size_t a = at / kVertices,
                     b = std::min<size_t>((pieceEnd - 1) / kVertices, runsHeld - 1);
        bool visible = a >= runsHeld;
        for (size_t run = a; run <= b && !visible; ++run) {
            const float* box = &boxes_[run * 6];
            bool outside = false;
            for (int p = 0; p < 6 && !outside; ++p) {
                const double* q = planes[p];
                const double reach =
                    std::fabs(q[0]) * box[3] + std::fabs(q[1]) * box[4] + std::fabs(q[2]) * box[5];
                const double centre = q[0] * box[0] + q[1] * box[1] + q[2] * box[2] + q[3];
                outside = centre + reach < 0.0; // the box's farthest point is outside too
            }
            visible = !outside;
        }
        if (!visible)
            continue;
        if (ranges > 0 && starts[ranges - 1] + counts[ranges - 1] == at) {
            counts[ranges - 1] += pieceEnd - at;
        } else {
            starts[ranges] = at;
            counts[ranges] = pieceEnd - at;
            ++ranges;
        }
    }
    return ranges;
}

} // namespace d3d8
} // namespace platform
