#include "win32/host_memory.h"

#include <initializer_list>

#include <sys/resource.h>
#include <unistd.h>

namespace platform {

uint64_t HostMemoryBytes() {
    uint64_t memory = 0;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        memory = uint64_t(pages) * uint64_t(pageSize);
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit;
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            (memory == 0 || uint64_t(limit.rlim_cur) < memory))
            memory = uint64_t(limit.rlim_cur);
    }
    return memory;
}

} // namespace platform
