// The performance counter and the millisecond clock, over the host's monotonic clock.
//
// The millisecond clock counts from the program's start, not from the machine's: callers turn
// it into single-precision angles, which at weeks of uptime would keep only a few poses a
// second. The performance counter keeps the host's origin; only differences of it matter.
#include <windows.h>
#include <platform_clock.h>

#include <ctime>

namespace {

const int64_t kNanosecondsPerSecond = 1000000000;

int64_t HostNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

platform::ClockSource testSource = nullptr;
void* testContext = nullptr;
int64_t testFrequency = 0;
bool unavailable = false;

// Counter readings at which the millisecond clock reads 0: the host's at static
// initialisation, a test source's when it is installed.
const int64_t hostOrigin = HostNanoseconds();
int64_t testOrigin = 0;

// The frequency only departs from nanoseconds for a test source, so the host clock's
// readings never need scaling.
int64_t Frequency() {
    return (testSource && testFrequency > 0) ? testFrequency : kNanosecondsPerSecond;
}

int64_t Counter() {
    return testSource ? testSource(testContext) : HostNanoseconds();
}

int64_t Origin() {
    return testSource ? testOrigin : hostOrigin;
}

} // namespace

namespace platform {

void SetClockSourceForTesting(ClockSource source, void* context) {
    testSource = source;
    testContext = context;
    testOrigin = source ? source(context) : 0;
}

void SetClockFrequencyForTesting(int64_t countsPerSecond) {
    testFrequency = countsPerSecond;
}

void SetClockUnavailableForTesting(bool value) {
    unavailable = value;
}

} // namespace platform

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency || unavailable)
        return FALSE;
    frequency->QuadPart = Frequency();
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count)
        return FALSE;
    count->QuadPart = Counter();
    return TRUE;
}

DWORD timeGetTime() {
    const int64_t frequency = Frequency();
    const int64_t counts = Counter() - Origin();
    // Whole seconds and the remainder apart, so a large count cannot overflow the product.
    const int64_t milliseconds =
        (counts / frequency) * 1000 + (counts % frequency) * 1000 / frequency;
    return static_cast<DWORD>(milliseconds);
}
