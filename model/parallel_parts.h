// Work cut into parts and run on threads of the standard library, the calling thread taking
// the first part: for reading a large model's lists and laying out its vertices.
#pragma once

#include <windows.h>

#include <algorithm>
#include <thread>
#include <vector>

// Parts worth cutting a large job into on this machine: the processors the process may run on
// (a process pinned to two of them gains nothing from sixteen threads), at most sixteen.
inline unsigned ModelParts() {
    DWORD_PTR allowed = 0, system = 0;
    unsigned cores = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &allowed, &system))
        for (; allowed != 0; allowed &= allowed - 1)
            ++cores;
    else
        cores = std::thread::hardware_concurrency();
    return std::min(16u, cores == 0 ? 1u : cores);
}

// Runs `work(i)` for i in [0, n), on n - 1 threads and the calling one. False when a thread
// could not be started; those started are joined and the calling thread's part is not run.
template <class Work> bool RunParts(unsigned n, Work work) {
    std::vector<std::thread> threads;
    bool started = true;
    try {
        threads.reserve(n > 0 ? n - 1 : 0);
        for (unsigned i = 1; i < n; ++i)
            threads.emplace_back(work, i);
    } catch (...) {
        started = false;
    }
    if (started && n > 0)
        work(0u);
    for (std::thread& thread : threads)
        thread.join();
    return started;
}
