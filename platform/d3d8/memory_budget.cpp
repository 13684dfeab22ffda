#include "d3d8/memory_budget.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A whole number of MiB from 1 to 2^40 (an EiB in all), digits only: no sign, no blanks, no
// unit. False for anything else.
bool ParseMegabytes(const char* text, uint64_t* megabytes) {
    const uint64_t kMost = uint64_t(1) << 40;
    uint64_t value = 0;
    const char* c = text;
    for (; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + uint64_t(*c - '0');
        if (value > kMost)
            return false;
    }
    if (c == text || *c != '\0' || value < 1)
        return false;
    *megabytes = value;
    return true;
}

} // namespace

namespace platform {
namespace d3d8 {

uint64_t MemoryBudget::LimitFor(uint64_t memoryBytes) {
    if (memoryBytes == 0)
        memoryBytes = uint64_t(1) << 31; // unknown: assume a small machine
    uint64_t budget = memoryBytes / 8;
    // A person may lower it (never raise it), say to leave room for other programs.
    if (const char* setting = std::getenv("QUORVANE_TEXTURE_MEMORY_MB")) {
        uint64_t megabytes = 0;
        if (!ParseMegabytes(setting, &megabytes)) {
            std::fprintf(stderr,
                         "QUORVANE_TEXTURE_MEMORY_MB=%.40s: not a whole number of MiB of at "
                         "least 1; ignored\n",
                         setting);
            std::fflush(stderr);
        } else if (megabytes < (budget >> 20)) {
            budget = megabytes << 20;
        }
    }
    return budget;
}

} // namespace d3d8
} // namespace platform
