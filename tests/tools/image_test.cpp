// The four fixed images: 24-bit BMP, overlays of clean lettering on keyed-out black, and the
// two billboards' glow and flame on black.
#include "bmp_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const std::string kTextures = std::string(QUORVANE_RUN_DIR) + "/data/textures/";

bmptest::Image Load(const std::string& name) {
    bmptest::Image img;
    EXPECT_TRUE(bmptest::Read(kTextures + name, img)) << name;
    EXPECT_EQ(img.compression, 0);
    return img;
}

int MaxChannel(const uint8_t* p) {
    return std::max({p[0], p[1], p[2]});
}

// The lettering reads whole on the narrowest back buffer, with a margin on the right as on
// the left.
const int kNarrowestScreen = 640;
const int kMargin = 16;

class Overlay : public testing::TestWithParam<const char*> {};

TEST_P(Overlay, IsCleanLetteringOnPureBlack) {
    bmptest::Image img = Load(GetParam());
    ASSERT_GT(img.width, 0);
    EXPECT_LE(img.height, 128);
    int white = 0, coloured = 0, dirty = 0, beyondScreen = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            int m = MaxChannel(p);
            white += (p[0] > 230 && p[1] > 230 && p[2] > 230) ? 1 : 0;
            coloured += (p[0] > 200 && p[2] < 110) ? 1 : 0;
            // Only exact black is keyed out: near-black would show as a grimy fringe.
            dirty += (m > 0 && m < 40) ? 1 : 0;
            beyondScreen += (x >= kNarrowestScreen - kMargin && m > 0) ? 1 : 0;
        }
    EXPECT_GT(white, 500);
    EXPECT_GT(coloured, 200);
    EXPECT_EQ(dirty, 0);
    EXPECT_EQ(beyondScreen, 0);
    for (int x = 0; x < img.width; ++x) {
        EXPECT_EQ(MaxChannel(img.At(x, 0)), 0);
        EXPECT_EQ(MaxChannel(img.At(x, img.height - 1)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(TitleScreen, Overlay, testing::Values("view the entry.bmp", "escape.bmp"));

TEST(Billboards, GlowFadesFromABrightCentreToBlack) {
    bmptest::Image img = Load("particle.bmp");
    ASSERT_GT(img.width, 8);
    int c = img.width / 2;
    EXPECT_GT(MaxChannel(img.At(c, c)), 200);
    int previous = 256;
    for (int x = c; x < img.width; ++x) { // never brighter further out
        int m = MaxChannel(img.At(x, c));
        EXPECT_LE(m, previous) << x;
        previous = m;
    }
    for (int corner : {0, img.width - 1})
        EXPECT_EQ(MaxChannel(img.At(corner, corner)), 0);
}

TEST(Billboards, FlameIsWarmAndStandsOnBlack) {
    bmptest::Image img = Load("flame.bmp");
    ASSERT_GT(img.width, 8);
    int lit = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            if (MaxChannel(p) > 0) {
                ++lit;
                EXPECT_GE(p[0], p[2]); // red over blue: fire, not ice
            }
        }
    EXPECT_GT(lit, img.width * img.height / 10);
    EXPECT_GT(MaxChannel(img.At(img.width / 2, img.height * 3 / 4)), 200);
    for (int x = 0; x < img.width; ++x) {
        EXPECT_EQ(MaxChannel(img.At(x, 0)), 0);
        EXPECT_EQ(MaxChannel(img.At(0, x % img.height)), 0);
    }
}

// The billboards blend with their own colour as weight: per channel, result = s * s +
// d * (1 - s). The flame stands in the middle of the glow (the flame 0.3 across at height
// 1.85, the glow 3 across at height 2, both facing the viewer), so what lies behind each
// flame texel is the glow's texel blended over the scene. Over a dusky scene no texel of the
// flame may darken what is behind it: that would be a dark fringe.
double GlowBehind(const bmptest::Image& glow, double fx, double fy, double scene, int channel) {
    double wx = fx * 0.15, wy = 1.85 - fy * 0.15;
    double gx = (wx / 1.5 + 1) * 0.5 * glow.width - 0.5;
    double gy = (1 - (wy - 2.0) / 1.5) * 0.5 * glow.height - 0.5;
    // Bilinear, as the device samples it.
    int x0 = int(std::floor(gx)), y0 = int(std::floor(gy));
    double tx = gx - x0, ty = gy - y0, g = 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            int x = std::clamp(x0 + dx, 0, glow.width - 1),
                y = std::clamp(y0 + dy, 0, glow.height - 1);
            g += glow.At(x, y)[channel] / 255.0 * (dx ? tx : 1 - tx) * (dy ? ty : 1 - ty);
        }
    return g * g + scene * (1 - g);
}

TEST(Billboards, FlameNeverDarkensTheGlowBehindIt) {
    bmptest::Image flame = Load("flame.bmp"), glow = Load("particle.bmp");
    ASSERT_GT(flame.width, 8);
    ASSERT_GT(glow.width, 8);
    int lit = 0;
    double worst = 0;
    for (double scene : {0.0, 0.15, 0.3})
        for (int y = 0; y < flame.height; ++y)
            for (int x = 0; x < flame.width; ++x) {
                const uint8_t* p = flame.At(x, y);
                if (MaxChannel(p) == 0)
                    continue; // black leaves the destination as it is
                ++lit;
                double fx = (x + 0.5) / flame.width * 2 - 1, fy = (y + 0.5) / flame.height * 2 - 1;
                for (int c = 0; c < 3; ++c) {
                    double s = p[c] / 255.0, d = GlowBehind(glow, fx, fy, scene, c);
                    worst = std::max(worst, d - (s * s + d * (1 - s)));
                }
            }
    EXPECT_GT(lit, flame.width * flame.height / 10);
    EXPECT_LT(worst * 255, 3.0) << "the flame darkens the glow by up to " << worst * 255;
}

} // namespace
