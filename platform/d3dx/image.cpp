// Format sniffing and size limits shared by the decoders.
#include "d3dx/image.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace d3dx {

bool ImageSizeAllowed(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height * 4 <= kMaxImageBytes;
}

bool AllocateImage(Image& out, uint32_t width, uint32_t height) {
    out.Clear();
    if (!ImageSizeAllowed(width, height))
        return false;
    try {
        out.texels.assign(size_t(width) * height, 0u);
    } catch (const std::bad_alloc&) {
        return false;
    }
    out.width = width;
    out.height = height;
    return true;
}

ImageFormat SniffImageFormat(const uint8_t* data, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data)
        return ImageFormat::Unknown;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return ImageFormat::Bmp;
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0)
        return ImageFormat::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ImageFormat::Jpeg;
    if (size >= 18)
        return ImageFormat::Tga;
    return ImageFormat::Unknown;
}

bool DecodeImage(const uint8_t* data, size_t size, Image& out, ImageFormat* format) {
    ImageFormat f = SniffImageFormat(data, size);
    if (format)
        *format = f;
    switch (f) {
    case ImageFormat::Bmp:
        return DecodeBmp(data, size, out);
    case ImageFormat::Png:
        return DecodePng(data, size, out);
    case ImageFormat::Jpeg:
        return DecodeJpeg(data, size, out);
    case ImageFormat::Tga:
        return DecodeTga(data, size, out);
    case ImageFormat::Unknown:
        break;
    }
    out.Clear();
    return false;
}

} // namespace d3dx
