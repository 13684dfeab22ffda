#include "d3d8/memory_budget.h"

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
    return memory / 8;
}

} // namespace d3d8
} // namespace platform
