// Leaving out runs of triangles outside the clip volume: only runs wholly outside one plane go,
// the ranges that remain keep their order and whole triangles, a group of runs wholly inside
// or outside settles its runs, and a run holding a position that is not a number always stays.
#include "d3d8_gl/chunk_cull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using platform::d3d8_gl::ChunkBounds;

const uint32_t kRun = ChunkBounds::kVertices;
const uint32_t kGroups2 = 2 * ChunkBounds::kRunsPerGroup; // runs in the smallest bounded buffer

// Vertices of 16 bytes (position and a pad); run r lies at x = 10 * r.
std::vector<uint8_t> Runs(uint32_t runs) {
    std::vector<uint8_t> bytes(size_t(runs) * kRun * 16, 0);
    for (uint32_t v = 0; v < runs * kRun; ++v) {
        const float p[3] = {10.0f * float(v / kRun) + float(v % 3) * 0.5f, float(v % 2), 1.0f};
        std::memcpy(&bytes[size_t(v) * 16], p, sizeof(p));
    }
    return bytes;
}

// Identity: clip space is object space, the volume -1 <= x, y <= 1 (w = 1), 0 <= z <= 1.
void Identity(float m[16]) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

TEST(ChunkCull, KeepsTheRunsThatReachTheVolumeInOrder) {
    std::vector<uint8_t> bytes = Runs(kGroups2);
    ChunkBounds bounds;
    bounds.Build(bytes.data(), bytes.size(), 16);
    ASSERT_EQ(bounds.runs(), kGroups2);
    float m[16];
    Identity(m);
    uint32_t starts[kGroups2], counts[kGroups2];
    // Shifted by -10 * r in x, run r (x 10r..10r+1) lands on 0..1 and shows; the others do not.
    // Run 1 is in the first group, run 9 in the second. Shifted by -5, runs 0 and 1 lie
    // outside opposite sides: a piece over both holds a triangle across the volume.
    const struct {
        float shown;
        uint32_t first, count;
        std::vector<uint32_t> starts, counts;
    } cases[] = {
        {1, 0, kGroups2 * kRun, {kRun}, {kRun}},
        {1, kRun + 3, kRun, {kRun + 3}, {kRun}},         // one piece over runs 1 and 2
        {1, kRun / 2 + 1, kRun, {kRun / 2 + 1}, {kRun}}, // over runs 0 and 1
        {1, 2 * kRun, (kGroups2 - 2) * kRun, {}, {}},    // nothing shows
        {9, 0, kGroups2 * kRun, {9 * kRun}, {kRun}},
        {9, 8 * kRun + 1, 2 * kRun, {8 * kRun + 1}, {2 * kRun}}, // over runs 8 to 10
        {9, 0, 8 * kRun, {}, {}},
        {0.5f, kRun / 2, kRun, {kRun / 2}, {kRun}},
        {0.5f, 0, kRun, {}, {}},
    };
    for (const auto& c : cases) {
        m[12] = -10.0f * c.shown;
        const size_t n = bounds.Visible(m, c.first, c.count, starts, counts);
        EXPECT_EQ(std::vector<uint32_t>(starts, starts + n), c.starts) << "from " << c.first;
        EXPECT_EQ(std::vector<uint32_t>(counts, counts + n), c.counts) << "from " << c.first;
    }
    // Everything inside: one range, the whole draw.
    Identity(m);
    m[0] = 0.005f;
    ASSERT_EQ(bounds.Visible(m, 0, kGroups2 * kRun, starts, counts), 1u);
    EXPECT_EQ(starts[0], 0u);
    EXPECT_EQ(counts[0], kGroups2 * kRun);
    // The first group wholly inside (x 0..71 onto -0.9..0.52), the second across the side
    // (runs 8 and 9 inside, from run 10 at x 1.1 on outside).
    m[0] = 0.02f;
    m[12] = -0.9f;
    ASSERT_EQ(bounds.Visible(m, 0, kGroups2 * kRun, starts, counts), 1u);
    EXPECT_EQ(starts[0], 0u);
    EXPECT_EQ(counts[0], 10 * kRun);
}

TEST(ChunkCull, NeverLeavesOutARunWithAPositionThatIsNotANumber) {
    std::vector<uint8_t> bytes = Runs(kGroups2);
    const float nan = std::nanf("");
    std::memcpy(&bytes[size_t(10 * kRun + 5) * 16], &nan, sizeof(nan));
    ChunkBounds bounds;
    bounds.Build(bytes.data(), bytes.size(), 16);
    float m[16];
    Identity(m);
    m[12] = -1000.0f; // every box far outside
    uint32_t starts[kGroups2], counts[kGroups2];
    ASSERT_EQ(bounds.Visible(m, 0, kGroups2 * kRun, starts, counts), 1u);
    EXPECT_EQ(starts[0], 10 * kRun);
    EXPECT_EQ(counts[0], kRun);
}

TEST(ChunkCull, SmallBuffersHaveNoBounds) {
    std::vector<uint8_t> bytes = Runs(kGroups2 - 1);
    ChunkBounds bounds;
    bounds.Build(bytes.data(), bytes.size(), 16);
    EXPECT_TRUE(bounds.empty());
}

} // namespace
