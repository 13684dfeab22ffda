// Prints what GetProcessAffinityMask says of the calling process: how many processors it may
// run on, whether the system's mask holds them all, and whether another handle is refused. The
// wine test runs both builds pinned to the same processors and compares their output.
#include <windows.h>

#include <cstdio>

int main() {
    DWORD_PTR process = 0, system = 0;
    const BOOL got = GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
    int allowed = 0;
    for (DWORD_PTR bits = process; bits != 0; bits &= bits - 1)
        ++allowed;
    std::printf("answered %s\n", got ? "yes" : "no");
    std::printf("processors allowed %d\n", allowed);
    std::printf("all within the system's %s\n", (process & system) == process ? "yes" : "no");
    DWORD_PTR other = 0, otherSystem = 0;
    const BOOL bogus =
        GetProcessAffinityMask(reinterpret_cast<HANDLE>(0x1234), &other, &otherSystem);
    std::printf("another handle answered %s\n", bogus ? "yes" : "no");
    return 0;
}
