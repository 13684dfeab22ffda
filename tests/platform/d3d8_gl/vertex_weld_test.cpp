// Finding repeated vertices: the distinct vertices and the index give back every original
// vertex byte for byte, and buffers that would not gain are left alone.
#include "d3d8_gl/vertex_weld.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::d3d8_gl::WeldedVertices;
using platform::d3d8_gl::WeldVertices;

// A grid of side x side quads as two triangles each, every corner written out per triangle,
// each vertex `stride` bytes of which the first eight hold the corner.
std::vector<uint8_t> DeindexedGrid(uint32_t side, size_t stride) {
    std::vector<uint8_t> bytes;
    auto corner = [&](uint32_t x, uint32_t y) {
        std::vector<uint8_t> vertex(stride, 0x5A);
        std::memcpy(vertex.data(), &x, 4);
        std::memcpy(vertex.data() + 4, &y, 4);
        bytes.insert(bytes.end(), vertex.begin(), vertex.end());
    };
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            corner(x, y), corner(x + 1, y), corner(x + 1, y + 1);
            corner(x, y), corner(x + 1, y + 1), corner(x, y + 1);
        }
    return bytes;
}

uint32_t IndexAt(const WeldedVertices& w, size_t v) {
    if (w.indexSize == 2) {
        uint16_t small;
        std::memcpy(&small, &w.indices[v * 2], 2);
        return small;
    }
    uint32_t value;
    std::memcpy(&value, &w.indices[v * 4], 4);
    return value;
}

TEST(VertexWeld, TheIndexGivesBackEveryOriginalVertex) {
    const struct {
        uint32_t side;
        size_t stride;
        uint32_t distinct, indexSize;
    } cases[] = {
        {1, 32, 4, 2},       // one quad: six corners, four distinct
        {8, 20, 81, 2},      // 384 corners
        {255, 12, 65536, 2}, // exactly as many as 16-bit indices reach
        {256, 32, 66049, 4}, // one more row and column: 32-bit indices
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = DeindexedGrid(c.side, c.stride);
        WeldedVertices w;
        ASSERT_TRUE(WeldVertices(bytes.data(), bytes.size(), c.stride, w)) << c.side;
        EXPECT_EQ(w.distinct, c.distinct) << c.side;
        EXPECT_EQ(w.indexSize, c.indexSize) << c.side;
        ASSERT_EQ(w.vertices.size(), size_t(w.distinct) * c.stride);
        const size_t count = bytes.size() / c.stride;
        ASSERT_EQ(w.indices.size(), count * w.indexSize);
        for (size_t v = 0; v < count; ++v) {
            const uint32_t i = IndexAt(w, v);
            ASSERT_LT(i, w.distinct);
            ASSERT_EQ(
                std::memcmp(&w.vertices[size_t(i) * c.stride], &bytes[v * c.stride], c.stride), 0)
                << "vertex " << v << " of side " << c.side;
        }
    }
}

TEST(VertexWeld, LeavesAloneWhatWouldNotGain) {
    // Distinct vertices only; one repeat in eight; a partial vertex; too few to bother.
    std::vector<uint8_t> distinct(64 * 16);
    for (size_t i = 0; i < distinct.size(); ++i)
        distinct[i] = uint8_t(i / 16);
    std::vector<uint8_t> fewRepeats = distinct;
    for (size_t v = 0; v < 64; v += 8)
        std::memcpy(&fewRepeats[(v + 1) * 16], &fewRepeats[v * 16], 16);
    const std::vector<uint8_t> same(4 * 16, 7);
    const struct {
        const std::vector<uint8_t>* bytes;
        size_t length, stride;
        const char* what;
    } cases[] = {
        {&distinct, distinct.size(), 16, "all distinct"},
        {&fewRepeats, fewRepeats.size(), 16, "one repeat in eight"},
        {&distinct, distinct.size() - 4, 16, "a partial last vertex"},
        {&distinct, distinct.size(), 0, "no stride"},
        {&same, 3 * 16, 16, "three vertices"},
    };
    for (const auto& c : cases) {
        WeldedVertices w;
        EXPECT_FALSE(WeldVertices(c.bytes->data(), c.length, c.stride, w)) << c.what;
        EXPECT_TRUE(w.vertices.empty() && w.indices.empty() && w.distinct == 0) << c.what;
    }
    WeldedVertices w;
    ASSERT_TRUE(WeldVertices(same.data(), same.size(), 16, w));
    EXPECT_EQ(w.distinct, 1u);
}

} // namespace
