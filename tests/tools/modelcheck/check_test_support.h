// Helpers of the checker's tests: a scratch directory with files written into it, and a tiny
// image file made in place.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace checktest {

class Scratch {
  public:
    Scratch() {
        char pattern[] = "/tmp/quorvane-check-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~Scratch() {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Writes `text` as `name` (directories on the way are made); its path.
    std::string Write(const std::string& name, const std::string& text) const {
        for (size_t slash = name.find('/'); slash != std::string::npos;
             slash = name.find('/', slash + 1))
            mkdir((path + "/" + name.substr(0, slash)).c_str(), 0755);
        const std::string file = path + "/" + name;
        FILE* out = std::fopen(file.c_str(), "wb");
        EXPECT_NE(out, nullptr) << file;
        if (out) {
            std::fwrite(text.data(), 1, text.size(), out);
            std::fclose(out);
        }
        return file;
    }

    std::string path;
};

// A 24-bit BMP of 2 by 2 grey texels.
inline std::string TinyBmp() {
    std::string b = "BM";
    auto le = [&](unsigned v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    le(54 + 16, 4), le(0, 4), le(54, 4);
    le(40, 4), le(2, 4), le(2, 4), le(1, 2), le(24, 2), le(0, 4), le(16, 4), le(2835, 4),
        le(2835, 4), le(0, 4), le(0, 4);
    for (int row = 0; row < 2; ++row)
        b += std::string(6, char(0x80)) + std::string(2, '\0');
    return b;
}

inline std::string SharedSamples() {
    return std::string(QUORVANE_SHARED_TESTDATA) + "/ms3d-ascii";
}

inline bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace checktest
