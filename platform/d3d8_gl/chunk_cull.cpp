#include "d3d8_gl/chunk_cull.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace d3d8_gl {

namespace {

struct Extent {
    float low[3] = {INFINITY, INFINITY, INFINITY};
    float high[3] = {-INFINITY, -INFINITY, -INFINITY};
    bool finite = true;

    void Add(const Extent& other) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], other.low[c]);
            high[c] = std::max(high[c], other.high[c]);
        }
        finite = finite && other.finite;
    }

    void Store(float* box) const {
        for (int c = 0; c < 3; ++c) {
            // A box with a position that is not a finite number is never left out.
            box[c] = finite ? 0.5f * (low[c] + high[c]) : 0.0f;
            box[3 + c] = finite ? 0.5f * (high[c] - low[c]) : INFINITY;
        }
    }
};

} // namespace

void ChunkBounds::Build(const uint8_t* bytes, size_t length, size_t stride) {
    runs_.clear();
    groups_.clear();
    if (stride < 12)
        return;
    const size_t vertices = length / stride;
    if (vertices < 2 * kRunsPerGroup * kVertices)
        return;
    const size_t runs = (vertices + kVertices - 1) / kVertices;
    const size_t groups = (runs + kRunsPerGroup - 1) / kRunsPerGroup;
    runs_.resize(runs * 6);
    groups_.resize(groups * 6);
    for (size_t group = 0; group < groups; ++group) {
        Extent whole;
        const size_t lastRun = std::min(runs, (group + 1) * kRunsPerGroup);
        for (size_t run = group * kRunsPerGroup; run < lastRun; ++run) {
            Extent extent;
            const size_t end = std::min(vertices, (run + 1) * kVertices);
            for (size_t v = run * kVertices; v < end; ++v) {
                float p[3];
                std::memcpy(p, bytes + v * stride, sizeof(p));
                for (int c = 0; c < 3; ++c) {
                    extent.finite = extent.finite && std::isfinite(p[c]);
                    extent.low[c] = std::min(extent.low[c], p[c]);
                    extent.high[c] = std::max(extent.high[c], p[c]);
                }
            }
            extent.Store(&runs_[run * 6]);
            whole.Add(extent);
        }
        whole.Store(&groups_[group * 6]);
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

// The planes that a box lies wholly outside of, one bit each, and whether it lies wholly
// inside. The comparisons are false for a box of infinite extent (whose reach may be not a
// number), which is therefore never outside nor inside.
struct Side {
    unsigned outside = 0;
    bool inside = true;
};

Side Classify(const double planes[6][4], const float* box) {
    Side side;
    for (int p = 0; p < 6; ++p) {
        const double* q = planes[p];
        const double reach =
            std::fabs(q[0]) * box[3] + std::fabs(q[1]) * box[4] + std::fabs(q[2]) * box[5];
        const double centre = q[0] * box[0] + q[1] * box[1] + q[2] * box[2] + q[3];
        if (centre + reach < 0.0) // the box's farthest point is outside too
            side.outside |= 1u << p;
        side.inside = side.inside && centre - reach >= 0.0;
    }
    return side;
}

} // namespace

size_t ChunkBounds::Visible(const float matrix[16], uint32_t first, uint32_t count,
                            uint32_t* starts, uint32_t* counts) const {
    double planes[6][4];
    ClipPlanes(matrix, planes);
    const size_t runsHeld = runs();
    size_t group = SIZE_MAX;
    Side groupSide;
    // The planes that every vertex of the run lies outside of, or some of them: a run in a
    // group outside some planes has them too.
    auto outsideOf = [&](size_t run) {
        if (run / kRunsPerGroup != group) {
            group = run / kRunsPerGroup;
            groupSide = Classify(planes, &groups_[group * 6]);
        }
        if (groupSide.outside != 0 || groupSide.inside)
            return groupSide.outside;
        return Classify(planes, &runs_[run * 6]).outside;
    };
    size_t ranges = 0;
    const uint32_t end = first + count;
    for (uint32_t at = first; at < end; at += kVertices) {
        const uint32_t pieceEnd = std::min(end, at + kVertices);
        // The piece spans at most two runs of the buffer; it is left out only when all its
        // vertices lie outside one plane, both runs' then.
        const size_t a = at / kVertices,
                     b = std::min<size_t>((pieceEnd - 1) / kVertices, runsHeld - 1);
        bool visible = a >= runsHeld;
        if (!visible) {
            unsigned outside = outsideOf(a);
            if (b != a && outside != 0)
                outside &= outsideOf(b);
            visible = outside == 0;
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

} // namespace d3d8_gl
} // namespace platform
