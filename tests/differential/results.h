// The file a scene program writes: a header, then for each scene its seed, its call results
// and its pixels. Both builds write it the same way (little-endian, fixed-width fields).
//
//   "QVDIFF01" u32 width u32 height u32 count
//   per scene: u64 seed, u32 calls, calls x (u32 call, i32 result), width*height x u32 pixel
#pragma once

#include "scene_draw.h"

#include <cstdio>
#include <string>

namespace differential {

bool WriteHeader(std::FILE* file, uint32_t count);
bool WriteScene(std::FILE* file, uint64_t seed, const SceneResult& result);

class ResultReader {
  public:
    bool Open(const std::string& path, std::string* error);
    ~ResultReader();
    uint32_t count() const { return count_; }
    // The next scene; false at the end or on a short file.
    bool Next(uint64_t* seed, SceneResult* result);

  private:
    std::FILE* file_ = nullptr;
    uint32_t count_ = 0;
};

} // namespace differential
