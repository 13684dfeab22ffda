// Writes small 24-bit BMP images for the drawing tests, into a fresh temporary directory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

// `pixel(x, y)` gives 0x00RRGGBB with y counted from the top.
inline bool WriteBmp(const std::string& path, int width, int height,
                     const std::function<uint32_t(int, int)>& pixel) {
    const int rowBytes = (width * 3 + 3) & ~3;
    const uint32_t imageBytes = static_cast<uint32_t>(rowBytes * height);
    uint8_t header[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(2, 54 + imageBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height)); // Bottom-up rows.
    header[26] = 1;
    header[28] = 24;
    put32(34, imageBytes);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fwrite(header, 1, sizeof(header), file);
    std::string row(static_cast<size_t>(rowBytes), '\0');
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixel(x, y);
            row[x * 3 + 0] = static_cast<char>(p & 0xFF);
            row[x * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<char>((p >> 16) & 0xFF);
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    return std::fclose(file) == 0;
}

// A directory under TMPDIR (or /tmp) that lives for the process.
inline std::string TestImageDirectory() {
    static std::string directory = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/qv-render-XXXXXX";
        return std::string(mkdtemp(&pattern[0]) ? pattern : "/tmp");
    }();
    return directory;
}
