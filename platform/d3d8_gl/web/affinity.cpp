// emscripten's C library declares the CPU affinity calls but gives them no bodies. The page's
// program has one thread and nothing to learn about the machine's cores: the call fails as
// where the kernel does not offer it, and the callers take their defaults.
#include <sched.h>

#include <cerrno>

extern "C" int sched_getaffinity(pid_t, size_t, cpu_set_t*) {
    errno = ENOSYS;
    return -1;
}

extern "C" int __sched_cpucount(size_t, const cpu_set_t*) {
    return 1;
}
