// Mip-level halving: every texel of the next level is the rounded mean, channel by channel, of
// its 2 x 2 block; an odd last row or column joins the block before it. Checked against a
// plain reference on sizes that exercise every shape of block.
#include "d3dx/image_ops.h"

#include <gtest/gtest.h>

#include <random>

namespace {

uint32_t ReferenceTexel(const d3dx::Image& src, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    const uint32_t x0 = std::min(2 * x, src.width - 1), y0 = std::min(2 * y, src.height - 1);
    const uint32_t x1 = x == w - 1 ? src.width - 1 : 2 * x + 1;
    const uint32_t y1 = y == h - 1 ? src.height - 1 : 2 * y + 1;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = 0, n = 0;
        for (uint32_t sy = y0; sy <= y1; ++sy)
            for (uint32_t sx = x0; sx <= x1; ++sx, ++n)
                sum += (src.texels[size_t(sy) * src.width + sx] >> shift) & 255;
        out |= ((sum + n / 2) / n) << shift;
    }
    return out;
}

d3dx::Image Noise(uint32_t width, uint32_t height, uint32_t seed) {
    d3dx::Image image;
    image.width = width;
    image.height = height;
    image.hasAlpha = true;
    std::mt19937 random(seed);
    for (size_t i = 0; i < size_t(width) * height; ++i)
        image.texels.push_back(uint32_t(random()));
    return image;
}

TEST(HalveBox, MatchesTheBlockMeanOnEveryShapeOfBlock) {
    const struct {
        uint32_t width, height;
    } sizes[] = {{1, 1}, {2, 1}, {1, 2}, {3, 1},   {1, 7},  {2, 2},  {3, 3},
                 {4, 6}, {7, 5}, {5, 8}, {16, 16}, {17, 2}, {2, 17}, {33, 31}};
    for (const auto& size : sizes) {
        const d3dx::Image src = Noise(size.width, size.height, size.width * 131 + size.height);
        d3dx::Image dst;
        d3dx::HalveBox(src, dst);
        const uint32_t w = std::max(1u, size.width / 2), h = std::max(1u, size.height / 2);
        ASSERT_EQ(dst.width, w);
        ASSERT_EQ(dst.height, h);
        ASSERT_EQ(dst.texels.size(), size_t(w) * h);
        EXPECT_TRUE(dst.hasAlpha);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                ASSERT_EQ(dst.texels[size_t(y) * w + x], ReferenceTexel(src, x, y, w, h))
                    << size.width << "x" << size.height << " at " << x << "," << y;
    }
}

TEST(HalveBox, RoundsHalvesUpAndKeepsExtremes) {
    // Channel sums 0+0+0+2 = 2 round to 1 (2/4 = 0.5 up); 255 x 4 stays 255 in every lane.
    d3dx::Image src;
    src.width = 4;
    src.height = 2;
    src.texels = {0x00000000, 0x00000000, 0xFFFFFFFF, 0xFFFFFFFF,
                  0x00000000, 0x02020202, 0xFFFFFFFF, 0xFFFFFFFF};
    d3dx::Image dst;
    d3dx::HalveBox(src, dst);
    ASSERT_EQ(dst.texels.size(), 2u);
    EXPECT_EQ(dst.texels[0], 0x01010101u);
    EXPECT_EQ(dst.texels[1], 0xFFFFFFFFu);
}

} // namespace
