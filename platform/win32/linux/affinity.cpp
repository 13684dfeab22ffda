// The processors the process may run on, from the kernel's affinity mask.
#include <windows.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>

BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask) {
    if (process != GetCurrentProcess() || !processMask || !systemMask)
        return FALSE;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return FALSE;
    // One bit per processor, as many as the mask holds: a process of a larger machine sees the
    // first group of processors, as on Windows.
    const int bits = static_cast<int>(std::min<size_t>(CPU_SETSIZE, sizeof(DWORD_PTR) * 8));
    DWORD_PTR mask = 0;
    for (int cpu = 0; cpu < bits; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            mask |= DWORD_PTR(1) << cpu;
    if (mask == 0) // allowed only processors past the first group
        return FALSE;
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    DWORD_PTR system = mask;
    for (long cpu = 0; cpu < std::min<long>(configured, bits); ++cpu)
        system |= DWORD_PTR(1) << cpu;
    *processMask = mask;
    *systemMask = system;
    return TRUE;
}
