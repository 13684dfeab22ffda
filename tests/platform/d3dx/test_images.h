// Small image files written by the tests: 24-bit BMP and PNG, each from ARGB texels, rows top
// first, in a directory of the test's own that goes away with it.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace testimages {

inline void WriteBmp24(const std::string& path, uint32_t w, uint32_t h,
                       const std::vector<uint32_t>& texels) {
    const uint32_t stride = (w * 3 + 3) & ~3u, size = 54 + stride * h;
    std::vector<uint8_t> f(size, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = uint8_t(v >> (8 * i));
    };
    f[0] = 'B', f[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    f[26] = 1;
    f[28] = 24;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t t = texels[y * w + x];
            uint8_t* p = &f[54 + (h - 1 - y) * stride + 3 * x];
            p[0] = uint8_t(t), p[1] = uint8_t(t >> 8), p[2] = uint8_t(t >> 16);
        }
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
}

inline void WritePng(const std::string& path, uint32_t w, uint32_t h,
                     const std::vector<uint32_t>& texels, bool alpha) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    std::vector<uint8_t> bytes;
    for (uint32_t t : texels) {
        bytes.push_back(uint8_t(t));
        bytes.push_back(uint8_t(t >> 8));
        bytes.push_back(uint8_t(t >> 16));
        if (alpha)
            bytes.push_back(uint8_t(t >> 24));
    }
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr)) << path;
}

// A fresh directory under the test temporary directory, removed with its files afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        path_ = testing::TempDir() + "d3dx_" + std::to_string(getpid()) + "_" +
                std::to_string(counter_++);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    static inline int counter_ = 0;
};

} // namespace testimages
