// The performance counter and the millisecond clock, over the host's monotonic clock.
#include <windows.h>
#include <platform_clock.h>

#include <ctime>

namespace {

platform::ClockSource testSource = nullptr;
void* testContext = nullptr;
bool unavailable = false;

int64_t NowNanoseconds() {
    if (testSource)
        return testSource(testContext);
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

namespace platform {

void SetClockSourceForTesting(ClockSource source, void* context) {
    testSource = source;
    testContext = context;
}

void SetClockUnavailableForTesting(bool value) { unavailable = value; }

} // namespace platform

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency || unavailable)
        return FALSE;
    frequency->QuadPart = 1000000000;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count)
        return FALSE;
    count->QuadPart = NowNanoseconds();
    return TRUE;
}

DWORD timeGetTime() { return static_cast<DWORD>(NowNanoseconds() / 1000000); }

void Sleep(DWORD milliseconds) {
    timespec span{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000};
    nanosleep(&span, nullptr);
}
