// Linked fixed-function programs by key, built on first use and kept for the device's life.
#pragma once

#include "d3d8_gl/ffp_key.h"

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace platform {
namespace d3d8_gl {

// A compiled shader of the given type, or 0 (its log on standard error, counted as a program
// failure) when the source does not compile.
GLuint CompileShader(GLenum type, const std::string& source);

class ProgramCache {
  public:
    ProgramCache() = default;
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;
    ~ProgramCache();

    // The program of a key, compiled now if the key is new; 0 when compilation failed.
    GLuint Get(const FfpKey& key);
    // Deletes every program (the context must be current).
    void Clear();
    size_t size() const { return programs_.size(); }

  private:
    std::unordered_map<FfpKey, GLuint, FfpKeyHash> programs_;
};

} // namespace d3d8_gl
} // namespace platform
