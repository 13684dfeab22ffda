// The TGA decoder against files built here: every pixel layout and both origins, uncompressed
// and run-length coded, and the malformed headers it must refuse.
#include "d3dx/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// 3x2, rows top first. Channels only from {0x00, 0x84, 0xFF} so 5-bit layouts hold them
// exactly; the repeats give the run-length coder runs, one of them across the row end.
const uint32_t kImage[6] = {0xFFFF0000, 0xFF00FF84, 0xFF00FF84, 0xFF00FF84, 0x840000FF, 0xFFFFFFFF};
const uint32_t kGreyImage[6] = {0xFF000000, 0xFF848484, 0xFF848484,
                                0xFF848484, 0xFFFFFFFF, 0xFFFFFFFF};

void PutTexel(std::vector<uint8_t>& out, uint32_t argb, int bits, bool grey) {
    const uint8_t a = argb >> 24, r = argb >> 16, g = argb >> 8, b = argb;
    if (grey) {
        out.push_back(g);
        if (bits == 16)
            out.push_back(a);
        return;
    }
    if (bits == 15 || bits == 16) {
        uint16_t v = uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) | (a ? 0x8000 : 0));
        out.push_back(v & 255);
        out.push_back(v >> 8);
        return;
    }
    out.push_back(b);
    out.push_back(g);
    out.push_back(r);
    if (bits == 32)
        out.push_back(a);
}

struct Layout {
    const char* name;
    int type; // 1, 2, 3 and +8 for run-length coding
    int bits; // texel (or index) size
    int desc; // alpha bits, bit 4 right to left, bit 5 top first
    int mapBits = 0;
};

// The file of `layout` holding `image` (rows top first).
std::vector<uint8_t> MakeTga(const Layout& s, const uint32_t* image) {
    const bool mapped = (s.type & 7) == 1, grey = (s.type & 7) == 3, rle = s.type >= 9;
    std::vector<uint8_t> f = {
        3, uint8_t(mapped), uint8_t(s.type), 0, 0, 0, 0, uint8_t(s.mapBits), 0, 0, 0, 0, 3, 0, 2,
        0, uint8_t(s.bits), uint8_t(s.desc)};
    for (char c : {'i', 'd', '!'})
        f.push_back(uint8_t(c)); // an image id to skip
    std::vector<uint32_t> map;
    if (mapped) {
        for (int i = 0; i < 6; ++i)
            if (std::find(map.begin(), map.end(), image[i]) == map.end())
                map.push_back(image[i]);
        map.insert(map.begin(), 0xFF123456); // an unused first entry
        f[5] = uint8_t(map.size());
        for (uint32_t c : map)
            PutTexel(f, c, s.mapBits, false);
    }
    // Pixels in file order.
    std::vector<std::vector<uint8_t>> values;
    for (int row = 0; row < 2; ++row) {
        int y = (s.desc & 0x20) ? row : 1 - row;
        for (int col = 0; col < 3; ++col) {
            int x = (s.desc & 0x10) ? 2 - col : col;
            uint32_t t = image[y * 3 + x];
            std::vector<uint8_t> v;
            if (mapped)
                v.push_back(uint8_t(std::find(map.begin(), map.end(), t) - map.begin()));
            else
                PutTexel(v, t, s.bits, grey);
            values.push_back(v);
        }
    }
    if (!rle) {
        for (auto& v : values)
            f.insert(f.end(), v.begin(), v.end());
        return f;
    }
    for (size_t i = 0; i < values.size();) {
        size_t run = 1;
        while (i + run < values.size() && values[i + run] == values[i])
            ++run;
        if (run > 1) {
            f.push_back(uint8_t(0x80 | (run - 1)));
            f.insert(f.end(), values[i].begin(), values[i].end());
            i += run;
        } else {
            f.push_back(0);
            f.insert(f.end(), values[i].begin(), values[i].end());
            ++i;
        }
    }
    return f;
}

TEST(TgaDecoder, EveryLayoutAndOriginGivesTheSameTexels) {
    const Layout layouts[] = {
        {"24-bit bottom-up", 2, 24, 0x00},
        {"24-bit top-down", 2, 24, 0x20},
        {"24-bit right-to-left", 2, 24, 0x10},
        {"32-bit with alpha", 2, 32, 0x28},
        {"16-bit with alpha bit", 2, 16, 0x21},
        {"15-bit", 2, 15, 0x00},
        {"8-bit grey", 3, 8, 0x00},
        {"16-bit grey and alpha", 3, 16, 0x08},
        {"colour-mapped, 24-bit map", 1, 8, 0x00, 24},
        {"colour-mapped, 32-bit map", 1, 8, 0x28, 32},
        {"colour-mapped, 15-bit map", 1, 8, 0x20, 15},
        {"RLE 24-bit", 10, 24, 0x00},
        {"RLE 32-bit top-down", 10, 32, 0x28},
        {"RLE 16-bit", 10, 16, 0x01},
        {"RLE colour-mapped", 9, 8, 0x20, 24},
        {"RLE grey", 11, 8, 0x00},
    };
    for (const Layout& s : layouts) {
        SCOPED_TRACE(s.name);
        const bool grey = (s.type & 7) == 3;
        const int valueBits = (s.type & 7) == 1 ? s.mapBits : s.bits;
        const bool alpha =
            valueBits == 32 || (valueBits == 16 && (s.desc & 15)) || (grey && s.bits == 16);
        // Without alpha bits the stored alpha is not read; 1-bit alpha keeps only 0 and 255.
        uint32_t expected[6];
        for (int i = 0; i < 6; ++i) {
            uint32_t t = grey ? kGreyImage[i] : kImage[i];
            uint32_t a = t >> 24;
            if (!alpha)
                a = 255;
            else if (valueBits == 16 && !grey)
                a = a ? 255 : 0;
            expected[i] = (a << 24) | (t & 0xFFFFFF);
        }
        std::vector<uint8_t> file = MakeTga(s, grey ? kGreyImage : kImage);
        d3dx::Image img;
        ASSERT_TRUE(d3dx::DecodeTga(file.data(), file.size(), img));
        ASSERT_EQ(img.width, 3u);
        ASSERT_EQ(img.height, 2u);
        EXPECT_EQ(img.hasAlpha, alpha);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(img.texels[i], expected[i]) << "texel " << i;
        // The front end has no signature to go by and still finds it.
        d3dx::ImageFormat format;
        EXPECT_TRUE(d3dx::DecodeImage(file.data(), file.size(), img, &format));
        EXPECT_EQ(format, d3dx::ImageFormat::Tga);
    }
}

// Writers that leave the alpha byte of 32-bit files unused at zero, and say so with zero alpha
// bits, mean an opaque image.
TEST(TgaDecoder, UnusedZeroAlphaOf32BitFilesIsOpaque) {
    uint32_t clear[6];
    for (int i = 0; i < 6; ++i)
        clear[i] = kImage[i] & 0xFFFFFF;
    std::vector<uint8_t> file = MakeTga({"", 2, 32, 0x20}, clear);
    d3dx::Image img;
    ASSERT_TRUE(d3dx::DecodeTga(file.data(), file.size(), img));
    EXPECT_FALSE(img.hasAlpha);
    EXPECT_EQ(img.texels[0], 0xFFFF0000u);
}

TEST(TgaDecoder, MalformedFilesFail) {
    const std::vector<uint8_t> good = MakeTga({"", 2, 24, 0}, kImage);
    const std::vector<uint8_t> goodRle = MakeTga({"", 10, 24, 0}, kImage);
    const std::vector<uint8_t> goodMapped = MakeTga({"", 1, 8, 0, 24}, kImage);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    auto with = [](std::vector<uint8_t> f, size_t at, uint8_t v) {
        f[at] = v;
        return f;
    };
    std::vector<Case> cases = {
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 17)},
        {"pixels cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"RLE stream cut short", std::vector<uint8_t>(goodRle.begin(), goodRle.end() - 2)},
        {"unknown image type", with(good, 2, 4)},
        {"unknown colour-map type", with(good, 1, 2)},
        {"zero width", with(good, 12, 0)},
        {"zero height", with(good, 14, 0)},
        {"odd depth", with(good, 16, 12)},
        {"interleaved rows", with(good, 17, 0x40)},
        {"colour-mapped without a map", with(goodMapped, 1, 0)},
        {"index past the map", with(goodMapped, goodMapped.size() - 1, 200)},
        {"bad map entry size", with(goodMapped, 7, 20)},
    };
    for (const Case& c : cases) {
        d3dx::Image img;
        EXPECT_FALSE(d3dx::DecodeTga(c.file.data(), c.file.size(), img)) << c.what;
        EXPECT_TRUE(img.texels.empty()) << c.what;
    }
}

} // namespace
