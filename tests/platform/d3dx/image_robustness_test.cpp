// Damaged input: every decoder either decodes or fails with an empty image, and never reads out
// of bounds (run under AddressSanitizer to see the latter); oversized images are refused before
// anything is allocated for them.
#include "image_oracle.h"

#include <gtest/gtest.h>

#include <random>

namespace {

void ExpectCleanResult(const std::vector<uint8_t>& bytes, size_t size, const std::string& what) {
    // A copy of exactly `size` bytes, so that a read past the end is a heap overflow.
    std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + size);
    d3dx::Image img;
    bool ok = d3dx::DecodeImage(exact.data(), exact.size(), img);
    if (ok)
        EXPECT_EQ(img.texels.size(), size_t(img.width) * img.height) << what;
    else
        EXPECT_TRUE(img.texels.empty() && img.width == 0 && img.height == 0) << what;
}

const char* const kSeeds[] = {
    "bmpsuite/g/pal1.bmp",
    "bmpsuite/g/pal4rle.bmp",
    "bmpsuite/g/pal8rle.bmp",
    "bmpsuite/g/pal8os2.bmp",
    "bmpsuite/g/rgb16-565.bmp",
    "bmpsuite/g/rgb32bf.bmp",
    "bmpsuite/q/rgb24rle24.bmp",
    "bmpsuite/q/rgba32abf.bmp",
    "bmpsuite/q/rgb24png.bmp",
    "pngsuite/basi3p02.png",
    "pngsuite/basn6a16.png",
    "pngsuite/tbbn0g04.png",
    "jpeg/libjpeg-turbo-testimgp.jpg",
    "jpeg/jpeg-decoder-restarts.jpg",
    "jpeg/jpeg-decoder-mozilla-jpg-cmyk-1.jpg",
};

TEST(ImageRobustness, TruncatedFilesDecodeOrFailCleanly) {
    for (const char* seed : kSeeds) {
        std::vector<uint8_t> bytes = oracle::Load(oracle::Testdata(seed));
        if (bytes.empty())
            GTEST_SKIP() << "shared test data is absent: " << oracle::Testdata(seed);
        const size_t step = std::max<size_t>(1, bytes.size() / 300);
        for (size_t n = 0; n < bytes.size(); n += (n < 64 ? 1 : step))
            ExpectCleanResult(bytes, n, std::string(seed) + " cut at " + std::to_string(n));
    }
}

TEST(ImageRobustness, CorruptedBytesDecodeOrFailCleanly) {
    std::mt19937 rng(1234);
    for (const char* seed : kSeeds) {
        std::vector<uint8_t> bytes = oracle::Load(oracle::Testdata(seed));
        if (bytes.empty())
            GTEST_SKIP() << "shared test data is absent: " << oracle::Testdata(seed);
        for (int round = 0; round < 150; ++round) {
            std::vector<uint8_t> mutated = bytes;
            // Mostly in the headers, where one byte changes the meaning of everything after.
            const int flips = 1 + round % 4;
            for (int k = 0; k < flips; ++k) {
                size_t limit = round % 2 ? mutated.size() : std::min<size_t>(mutated.size(), 160);
                mutated[rng() % limit] = uint8_t(rng());
            }
            ExpectCleanResult(mutated, mutated.size(),
                              std::string(seed) + " round " + std::to_string(round));
        }
    }
}

TEST(ImageRobustness, SizeLimits) {
    EXPECT_TRUE(d3dx::ImageSizeAllowed(16384, 4096)); // exactly 256 MiB
    EXPECT_FALSE(d3dx::ImageSizeAllowed(16384, 4097));
    EXPECT_FALSE(d3dx::ImageSizeAllowed(16385, 1));
    EXPECT_FALSE(d3dx::ImageSizeAllowed(1, 16385));
    EXPECT_FALSE(d3dx::ImageSizeAllowed(0, 1));

    // A 24-bit BMP header claiming 16385 x 1 and 16384 x 16384, with the data to match the
    // first: both refused.
    auto bmp = [](uint32_t w, uint32_t h) {
        std::vector<uint8_t> f(54, 0);
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                f[at + i] = uint8_t(v >> (8 * i));
        };
        f[0] = 'B', f[1] = 'M';
        put32(10, 54);
        put32(14, 40);
        put32(18, w);
        put32(22, h);
        f[26] = 1;
        f[28] = 24;
        f.resize(54 + ((w * 3 + 3) & ~3u) * (h == 1 ? 1 : 0), 0);
        put32(2, uint32_t(f.size()));
        return f;
    };
    for (auto f : {bmp(16385, 1), bmp(16384, 16384)}) {
        d3dx::Image img;
        EXPECT_FALSE(d3dx::DecodeBmp(f.data(), f.size(), img));
    }
    std::vector<uint8_t> small = bmp(16384, 1);
    d3dx::Image img;
    EXPECT_TRUE(d3dx::DecodeBmp(small.data(), small.size(), img));
    EXPECT_EQ(img.width, 16384u);
}

TEST(ImageRobustness, NothingAndNonsenseFail) {
    d3dx::Image img;
    EXPECT_FALSE(d3dx::DecodeImage(nullptr, 0, img));
    const uint8_t text[] = "this is not an image, just a line of text.";
    EXPECT_FALSE(d3dx::DecodeImage(text, sizeof text, img));
    EXPECT_EQ(d3dx::SniffImageFormat(text, 2), d3dx::ImageFormat::Unknown);
    platform::FileBytes none;
    EXPECT_EQ(platform::ReadWholeFile("/nonexistent/dir/file.bmp", d3dx::kMaxImageFileBytes, &none),
              platform::FileStatus::kOpenFailed);
}

} // namespace
