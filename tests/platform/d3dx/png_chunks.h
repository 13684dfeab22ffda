// PNG files put together chunk by chunk, so that a test can give one chunk exactly the fault it
// is about: a 4 x 4 image of eight-bit RGB or RGBA texels, and whatever chunks the test adds
// before its image data.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pngchunks {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// One chunk: length, type, data and the CRC over type and data (spoiled when `badCrc`).
inline Bytes Chunk(const char* type, const Bytes& data, bool badCrc = false) {
    Bytes out;
    Put32(out, uint32_t(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    const uint32_t crc = uint32_t(crc32(0, typed.data(), uInt(typed.size())));
    Put32(out, badCrc ? ~crc : crc);
    return out;
}

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The texel of the test image at (x, y) as 0xAARRGGBB: every channel differs across the image.
inline uint32_t TexelAt(int x, int y, bool alpha) {
    const uint32_t r = uint32_t(40 * x + 10), g = uint32_t(50 * y + 20), b = uint32_t(30 * (x + y));
    const uint32_t a = alpha ? uint32_t(255 - 40 * x - 10 * y) : 255u;
    return a << 24 | r << 16 | g << 8 | b;
}

struct Options {
    bool alpha = false; // colour type 6 instead of 2
    Bytes before;       // chunks between IHDR and IDAT
    bool badIdatCrc = false;
    size_t cutImageData = 0; // bytes taken off the end of the compressed data
    bool extraData = false;  // a second zlib stream's worth of bytes after the image's
    uint8_t depth = 8;
};

inline Bytes Png(const Options& o) {
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    Put32(ihdr, 4);
    Put32(ihdr, 4);
    ihdr.push_back(o.depth);
    ihdr.push_back(o.alpha ? 6 : 2);
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    const Bytes head = Chunk("IHDR", ihdr);
    file.insert(file.end(), head.begin(), head.end());
    file.insert(file.end(), o.before.begin(), o.before.end());
    Bytes raw;
    for (int y = 0; y < 4; ++y) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < 4; ++x) {
            const uint32_t t = TexelAt(x, y, o.alpha);
            raw.push_back(uint8_t(t >> 16));
            raw.push_back(uint8_t(t >> 8));
            raw.push_back(uint8_t(t));
            if (o.alpha)
                raw.push_back(uint8_t(t >> 24));
        }
    }
    if (o.extraData)
        raw.insert(raw.end(), 64, 0x55);
    uLongf size = compressBound(uLong(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size - (o.cutImageData < size ? o.cutImageData : 0));
    const Bytes idat = Chunk("IDAT", packed, o.badIdatCrc);
    file.insert(file.end(), idat.begin(), idat.end());
    const Bytes end = Chunk("IEND", {});
    file.insert(file.end(), end.begin(), end.end());
    return file;
}

} // namespace pngchunks
