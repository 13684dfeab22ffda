// Reference decodes for the image tests: libpng's simplified reader (with the colour-space
// chunks removed so it does no gamma work, as the decoder under test does none), a PPM reader
// and a texel comparison.
#pragma once

#include "d3dx/image.h"

#include <platform_file.h>

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace oracle {

inline std::string Testdata(const std::string& rel) {
    return std::string(QUORVANE_SHARED_TESTDATA) + "/" + rel;
}

// The file's bytes, or none when it cannot be read.
inline std::vector<uint8_t> Load(const std::string& path) {
    platform::FileBytes file;
    if (platform::ReadWholeFile(path.c_str(), d3dx::kMaxImageFileBytes, &file) !=
        platform::FileStatus::kOk)
        return {};
    return std::vector<uint8_t>(file.data(), file.data() + file.size());
}

// The PNG with gAMA, cHRM, sRGB and iCCP dropped: the simplified reader then takes the samples
// as they are stored.
inline std::vector<uint8_t> StripColourChunks(const std::vector<uint8_t>& png) {
    std::vector<uint8_t> out(png.begin(), png.begin() + std::min<size_t>(8, png.size()));
    size_t i = 8;
    while (i + 12 <= png.size()) {
        uint32_t len =
            (uint32_t(png[i]) << 24) | (png[i + 1] << 16) | (png[i + 2] << 8) | png[i + 3];
        if (len > png.size() - i - 12)
            break;
        std::string type(reinterpret_cast<const char*>(&png[i + 4]), 4);
        if (type != "gAMA" && type != "cHRM" && type != "sRGB" && type != "iCCP")
            out.insert(out.end(), png.begin() + i, png.begin() + i + 12 + len);
        i += 12 + len;
    }
    return out;
}

// Texels as 0xAARRGGBB, rows top first; false when libpng refuses the file.
inline bool DecodePng(const std::vector<uint8_t>& file, d3dx::Image& out) {
    std::vector<uint8_t> png = StripColourChunks(file);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    out.width = image.width;
    out.height = image.height;
    out.texels.assign(size_t(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, out.texels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

inline bool DecodePpm(const std::vector<uint8_t>& file, d3dx::Image& out) {
    std::string head(file.begin(), file.begin() + std::min<size_t>(64, file.size()));
    unsigned w = 0, h = 0, max = 0;
    int used = 0;
    if (std::sscanf(head.c_str(), "P6 %u %u %u%n", &w, &h, &max, &used) != 3 || max != 255)
        return false;
    size_t at = size_t(used) + 1;
    if (file.size() < at + size_t(w) * h * 3)
        return false;
    out.width = w;
    out.height = h;
    out.texels.resize(size_t(w) * h);
    for (size_t i = 0; i < out.texels.size(); ++i) {
        const uint8_t* p = &file[at + 3 * i];
        out.texels[i] = 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
    }
    return true;
}

struct Difference {
    int maxChannel = 0;     // the largest difference of one channel
    double meanChannel = 0; // averaged over every channel of every texel
    size_t differing = 0;   // texels that differ at all
};

inline Difference Compare(const d3dx::Image& a, const d3dx::Image& b) {
    Difference d;
    uint64_t sum = 0;
    for (size_t i = 0; i < a.texels.size() && i < b.texels.size(); ++i) {
        bool any = false;
        for (int s = 0; s < 32; s += 8) {
            int diff = std::abs(int((a.texels[i] >> s) & 255) - int((b.texels[i] >> s) & 255));
            d.maxChannel = std::max(d.maxChannel, diff);
            sum += diff;
            any = any || diff;
        }
        d.differing += any;
    }
    d.meanChannel = a.texels.empty() ? 0 : double(sum) / (4.0 * a.texels.size());
    return d;
}

} // namespace oracle
