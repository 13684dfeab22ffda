// PNG chunk faults: a malformed ancillary chunk, or image data past the image, is left out
// with a warning and the image decodes as it would without it; a CRC that does not match and a
// fault of a critical chunk or of the image data refuse the file.
#include "d3dx/image.h"

#include <gtest/gtest.h>

#include <string>

#include "png_chunk_cases.h"

namespace {

using pngchunks::Bytes;
using pngchunks::Options;

TEST(PngChunks, AMalformedAncillaryChunkIsLeftOutAndDamageRefuses) {
    for (const pngchunks::Case& c : pngchunks::kCases) {
        Options options;
        c.fault(options);
        const Bytes file = pngchunks::Png(options);
        d3dx::Image image;
        testing::internal::CaptureStderr();
        const bool decoded = d3dx::DecodeImage(file.data(), file.size(), image);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.decodes, decoded) << c.what;
        if (!decoded || !c.decodes)
            continue;
        // As the image without the fault: the chunk was left out, nothing else changed.
        ASSERT_EQ(4u, image.width) << c.what;
        ASSERT_EQ(4u, image.height) << c.what;
        EXPECT_EQ(options.alpha, image.hasAlpha) << c.what;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(pngchunks::TexelAt(x, y, options.alpha), image.texels[y * 4 + x])
                    << c.what << " at " << x << "," << y;
        EXPECT_EQ(0u, said.find("PNG: ")) << c.what << ": the warning, once:\n" << said;
        EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << c.what << ":\n" << said;
    }
}

TEST(PngChunks, TheFaultlessImageDecodesWithoutAWord) {
    for (bool alpha : {false, true}) {
        Options options;
        options.alpha = alpha;
        const Bytes file = pngchunks::Png(options);
        d3dx::Image image;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(d3dx::DecodeImage(file.data(), file.size(), image));
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        EXPECT_EQ(pngchunks::TexelAt(3, 2, alpha), image.texels[2 * 4 + 3]);
    }
}

} // namespace
