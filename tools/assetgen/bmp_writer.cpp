// 24-bit uncompressed BMP: file header, BITMAPINFOHEADER, bottom-up rows padded to 4 bytes.
#include "image_io.h"

#include <cstdint>

namespace assetgen {

namespace {

// Low byte first, as BMP wants: 24 becomes the bytes 24, 0. Put32 keeps the same order by writing
// its low half first.
void Put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

std::string EncodeBmp(const Image& image) {
    const uint32_t w = uint32_t(image.width()), h = uint32_t(image.height());
    // Rounds up to a multiple of 4: a width of 5 gives 15 bytes, and (15 + 3) & ~3 = 16.
    const uint32_t rowBytes = (w * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * h;
    const uint32_t headerBytes = 14 + 40;
    std::string out;
    out.reserve(headerBytes + pixelBytes);
    out += "BM";
    Put32(out, headerBytes + pixelBytes);
    Put32(out, 0);
    Put32(out, headerBytes);
    Put32(out, 40);
    Put32(out, w);
    // A positive height declares bottom-up rows, so the loop below must start with the last image
    // row.
    Put32(out, h);
    Put16(out, 1);  // planes
    Put16(out, 24); // bits per pixel
    Put32(out, 0);  // no compression
    Put32(out, pixelBytes);
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    std::vector<uint8_t> rgb = image.ToRgb8();
    for (uint32_t row = 0; row < h; ++row) {
        const uint8_t* src = &rgb[size_t((h - 1 - row) * w * 3)];
        for (uint32_t x = 0; x < w; ++x) {
            // BMP stores blue, green, red, while ToRgb8 gives red first.
            out += char(src[x * 3 + 2]);
            out += char(src[x * 3 + 1]);
            out += char(src[x * 3 + 0]);
        }
        // For a width of 5 this adds one zero byte, keeping the data as long as the header says.
        for (uint32_t pad = w * 3; pad < rowBytes; ++pad) {
            out += char(0);
        }
    }
    return out;
}

} // namespace assetgen
