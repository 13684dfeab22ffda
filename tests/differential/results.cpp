#include "results.h"

#include <cstring>

namespace differential {

namespace {

const char kMagic[8] = {'Q', 'V', 'D', 'I', 'F', 'F', '0', '1'};

bool Write32(std::FILE* file, uint32_t v) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    return std::fwrite(bytes, 1, 4, file) == 4;
}

bool Read32(std::FILE* file, uint32_t* v) {
    uint8_t bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4)
        return false;
    *v = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

} // namespace

bool WriteHeader(std::FILE* file, uint32_t count) {
    return std::fwrite(kMagic, 1, 8, file) == 8 && Write32(file, kWidth) &&
           Write32(file, kHeight) && Write32(file, count);
}

bool WriteScene(std::FILE* file, uint64_t seed, const SceneResult& r) {
    bool ok = Write32(file, static_cast<uint32_t>(seed)) &&
              Write32(file, static_cast<uint32_t>(seed >> 32)) &&
              Write32(file, static_cast<uint32_t>(r.calls.size()));
    for (size_t i = 0; ok && i < r.calls.size(); ++i)
        ok = Write32(file, r.calls[i]) && Write32(file, static_cast<uint32_t>(r.results[i]));
    for (size_t i = 0; ok && i < r.pixels.size(); ++i)
        ok = Write32(file, r.pixels[i]);
    return ok && std::fflush(file) == 0;
}

bool ResultReader::Open(const std::string& path, std::string* error) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        *error = "cannot open " + path;
        return false;
    }
    char magic[8];
    uint32_t width = 0, height = 0;
    if (std::fread(magic, 1, 8, file_) != 8 || std::memcmp(magic, kMagic, 8) != 0 ||
        !Read32(file_, &width) || !Read32(file_, &height) || !Read32(file_, &count_) ||
        width != static_cast<uint32_t>(kWidth) || height != static_cast<uint32_t>(kHeight)) {
        *error = path + " is not a scene result file of this build";
        return false;
    }
    return true;
}

ResultReader::~ResultReader() {
    if (file_)
        std::fclose(file_);
}

bool ResultReader::Next(uint64_t* seed, SceneResult* r) {
    uint32_t low = 0, high = 0, calls = 0;
    if (!Read32(file_, &low) || !Read32(file_, &high) || !Read32(file_, &calls) || calls > 100000)
        return false;
    *seed = static_cast<uint64_t>(high) << 32 | low;
    r->calls.resize(calls);
    r->results.resize(calls);
    for (uint32_t i = 0; i < calls; ++i) {
        uint32_t result = 0;
        if (!Read32(file_, &r->calls[i]) || !Read32(file_, &result))
            return false;
        r->results[i] = static_cast<int32_t>(result);
    }
    r->pixels.resize(kWidth * kHeight);
    for (uint32_t& p : r->pixels)
        if (!Read32(file_, &p))
            return false;
    return true;
}

} // namespace differential
