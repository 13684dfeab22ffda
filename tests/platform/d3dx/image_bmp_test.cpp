// BMP cases the suites lack: a palette shorter than its depth with no declared length.
#include "d3dx/image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 8 bits per pixel, 3 x 1, a two-entry palette (red, green) ending where the pixels begin.
std::vector<uint8_t> ShortPaletteBmp(uint8_t lastIndex) {
    std::vector<uint8_t> f(54, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = uint8_t(v >> (8 * i));
    };
    f[0] = 'B', f[1] = 'M';
    put32(10, 54 + 8);
    put32(14, 40);
    put32(18, 3);
    put32(22, 1);
    f[26] = 1;
    f[28] = 8;
    for (uint8_t b : {0, 0, 255, 0, 0, 255, 0, 0}) // B, G, R, reserved
        f.push_back(b);
    for (uint8_t b : {uint8_t(0), uint8_t(1), lastIndex, uint8_t(0)})
        f.push_back(b);
    put32(2, uint32_t(f.size()));
    return f;
}

TEST(BmpDecoder, UndeclaredShortPaletteEndsAtThePixels) {
    std::vector<uint8_t> f = ShortPaletteBmp(1);
    d3dx::Image img;
    ASSERT_TRUE(d3dx::DecodeBmp(f.data(), f.size(), img));
    EXPECT_EQ(img.texels, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF00FF00}));

    // An index past the entries present is refused, not read from beyond the palette.
    f = ShortPaletteBmp(2);
    EXPECT_FALSE(d3dx::DecodeBmp(f.data(), f.size(), img));
    EXPECT_TRUE(img.texels.empty());
}

} // namespace
