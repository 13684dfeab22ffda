// Image decoding to 32-bit ARGB in memory.
//
// Each decoder works on a byte buffer that it never reads past, returns true with the image on
// success and false on any malformed, unsupported or oversized input, and leaves `out` empty on
// failure. They hold no state, allocate only what the image needs and may be called directly
// by a fuzzer. DecodeImage picks the decoder by the buffer's content, never by a file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3dx {

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    // Rows top first, each texel 0xAARRGGBB; opaque images have alpha 0xFF everywhere.
    std::vector<uint32_t> texels;
    // The source carries alpha (an alpha channel, mask or transparency chunk).
    bool hasAlpha = false;

    void Clear() {
        width = height = 0;
        texels.clear();
        texels.shrink_to_fit();
        hasAlpha = false;
    }
};

enum class ImageFormat { Unknown, Bmp, Png, Jpeg, Tga };

// Refused sizes: more than kMaxImageSide texels a side, or more than kMaxImageBytes decoded.
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImageBytes = 256ull << 20;
bool ImageSizeAllowed(uint64_t width, uint64_t height);

// Sizes the image (texels zero) when the size is allowed; false otherwise.
bool AllocateImage(Image& out, uint32_t width, uint32_t height);

bool DecodeBmp(const uint8_t* data, size_t size, Image& out);
bool DecodePng(const uint8_t* data, size_t size, Image& out);
bool DecodeJpeg(const uint8_t* data, size_t size, Image& out);
bool DecodeTga(const uint8_t* data, size_t size, Image& out);

// BMP, PNG and JPEG by their signatures; anything else is tried as TGA, which has none.
ImageFormat SniffImageFormat(const uint8_t* data, size_t size);
bool DecodeImage(const uint8_t* data, size_t size, Image& out, ImageFormat* format = nullptr);

// The largest image file read: its decoded limit plus generous headers. Files are read with the
// platform's one whole-file reader (platform_file.h: platform::ReadWholeFile).
constexpr size_t kMaxImageFileBytes = size_t(kMaxImageBytes) + (1u << 20);

} // namespace d3dx
