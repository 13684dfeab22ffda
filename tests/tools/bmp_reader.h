// Reads the generated 24-bit BMP files into RGB rows, top row first.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bmptest {

struct Image {
    int width = 0, height = 0, bits = 0, compression = -1;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[size_t((y * width + x) * 3)]; }
};

inline uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return v;
}

inline bool Read(const std::string& path, Image& img) {
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return false;
    uint32_t offset = Le(b, 10, 4);
    img.width = int(Le(b, 18, 4));
    img.height = int(int32_t(Le(b, 22, 4)));
    img.bits = int(Le(b, 28, 2));
    img.compression = int(Le(b, 30, 4));
    if (img.bits != 24 || img.height <= 0 || img.width <= 0)
        return false;
    size_t row = (size_t(img.width) * 3 + 3) & ~size_t(3);
    if (b.size() < offset + row * size_t(img.height))
        return false;
    img.rgb.resize(size_t(img.width * img.height * 3));
    for (int y = 0; y < img.height; ++y) {
        const char* src = &b[offset + row * size_t(img.height - 1 - y)];
        for (int x = 0; x < img.width; ++x) {
            uint8_t* dst = &img.rgb[size_t((y * img.width + x) * 3)];
            dst[0] = uint8_t(src[x * 3 + 2]);
            dst[1] = uint8_t(src[x * 3 + 1]);
            dst[2] = uint8_t(src[x * 3 + 0]);
        }
    }
    return true;
}

} // namespace bmptest
