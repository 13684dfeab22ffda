#include "d3d8/memory_budget.h"

#include <cstdlib>

namespace platform {
namespace d3d8 {

uint64_t MemoryBudget::LimitFor(uint64_t memoryBytes) {
    if (memoryBytes == 0)
        memoryBytes = uint64_t(1) << 31; // unknown: assume a small machine
    uint64_t budget = memoryBytes / 8;
    // A person may lower it (never raise it), say to leave room for other programs.
    if (const char* setting = std::getenv("QUORVANE_TEXTURE_MEMORY_MB")) {
        char* end = nullptr;
        const unsigned long long megabytes = std::strtoull(setting, &end, 10);
        if (end != setting && *end == '\0' && megabytes > 0 && megabytes < (budget >> 20))
            budget = uint64_t(megabytes) << 20;
    }
    return budget;
}

} // namespace d3d8
} // namespace platform
