#include "d3d8/memory_budget.h"

#include <cstdlib>
#include <initializer_list>

#include <sys/resource.h>
#include <unistd.h>

namespace platform {
namespace d3d8 {

uint64_t MemoryBudget::ForThisMachine() {
    uint64_t memory = 0;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        memory = uint64_t(pages) * uint64_t(pageSize);
    if (memory == 0)
        memory = uint64_t(1) << 31; // unknown: assume a small machine
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit;
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            uint64_t(limit.rlim_cur) < memory)
            memory = uint64_t(limit.rlim_cur);
    }
    uint64_t budget = memory / 8;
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
