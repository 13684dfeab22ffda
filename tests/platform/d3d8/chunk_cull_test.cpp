// Leaving out runs of triangles outside the clip volume: only runs wholly outside one plane go,
// the ranges that remain keep their order and whole triangles, and a run holding a position
// that is not a number always stays.
#include "d3d8_gl/chunk_cull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using platform::d3d8::ChunkBounds;

const uint32_t kRun = ChunkBounds::kVertices;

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
    std::vector<uint8_t> bytes = Runs(4);
    ChunkBounds bounds;
    bounds.Build(bytes.data(), bytes.size(), 16);
    ASSERT_EQ(bounds.runs(), 4u);
    float m[16];
    Identity(m);
    // Shifted by -10 in x: run 1 (x 10..11) lands on 0..1 and shows; the others do not.
    m[12] = -10.0f;
    uint32_t starts[8], counts[8];
    const struct {
        uint32_t first, count;
        std::vector<uint32_t> starts, counts;
    } cases[] = {
        {0, 4 * kRun, {kRun}, {kRun}},
        {kRun + 3, kRun, {kRun + 3}, {kRun}},         // one piece over runs 1 and 2
        {kRun / 2 + 1, kRun, {kRun / 2 + 1}, {kRun}}, // over runs 0 and 1
        {2 * kRun, 2 * kRun, {}, {}},                 // nothing shows
    };
    for (const auto& c : cases) {
        const size_t n = bounds.Visible(m, c.first, c.count, starts, counts);
        EXPECT_EQ(std::vector<uint32_t>(starts, starts + n), c.starts) << "from " << c.first;
        EXPECT_EQ(std::vector<uint32_t>(counts, counts + n), c.counts) << "from " << c.first;
    }
    // Everything inside: one range, the whole draw.
    Identity(m);
    m[0] = 0.01f;
    ASSERT_EQ(bounds.Visible(m, 0, 4 * kRun, starts, counts), 1u);
    EXPECT_EQ(starts[0], 0u);
    EXPECT_EQ(counts[0], 4 * kRun);
}

TEST(ChunkCull, NeverLeavesOutARunWithAPositionThatIsNotANumber) {
    std::vector<uint8_t> bytes = Runs(3);
    const float nan = std::nanf("");
    std::memcpy(&bytes[size_t(2 * kRun + 5) * 16], &nan, sizeof(nan));
    ChunkBounds bounds;
    bounds.Build(bytes.data(), bytes.size(), 16);
    float m[16];
    Identity(m);
    m[12] = -1000.0f; // every box far outside
    uint32_t starts[8], counts[8];
    ASSERT_EQ(bounds.Visible(m, 0, 3 * kRun, starts, counts), 1u);
    EXPECT_EQ(starts[0], 2 * kRun);
    EXPECT_EQ(counts[0], kRun);
}

TEST(ChunkCull, SmallBuffersHaveNoBounds) {
    std::vector<uint8_t> bytes = Runs(1);
    ChunkBounds bounds;
    bounds.Build(bytes.data(), bytes.size(), 16);
    EXPECT_TRUE(bounds.empty());
}

} // namespace
