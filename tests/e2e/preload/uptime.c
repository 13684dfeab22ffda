/* Preloaded into the program by end-to-end tests: the host's monotonic clock reads as on a
 * machine that has been up QUORVANE_UPTIME_SECONDS seconds longer. Every reader in the process
 * (the program, SDL, the GL driver) sees the same shifted clock, so intervals are unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

typedef int (*ClockGetTime)(clockid_t clock, struct timespec* now);

int clock_gettime(clockid_t clock, struct timespec* now) {
    static ClockGetTime real = NULL;
    static long long shift = -1;
    if (!real)
        real = (ClockGetTime)dlsym(RTLD_NEXT, "clock_gettime");
    if (shift < 0) {
        const char* text = getenv("QUORVANE_UPTIME_SECONDS");
        shift = text ? atoll(text) : 0;
    }
    const int result = real(clock, now);
    if (result == 0 && clock == CLOCK_MONOTONIC)
        now->tv_sec += (time_t)shift;
    return result;
}
