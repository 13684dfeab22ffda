// Test seam of the platform clocks. The program never calls it.
//
// A test installs a source of counter readings; QueryPerformanceCounter and timeGetTime then
// read it instead of the host clock. Passing nullptr restores the host clock.
//
// timeGetTime counts from an origin: the host clock's reading at the program's start, or the
// source's first reading, taken when it is installed.
#pragma once

#include <cstdint>

namespace platform {

// Returns a counter reading in counts of the current frequency (nanoseconds unless a test
// frequency is set).
using ClockSource = int64_t (*)(void* context);

void SetClockSourceForTesting(ClockSource source, void* context);

// Makes QueryPerformanceFrequency report `countsPerSecond` (for example a processor clock
// above 2^31) while a test source is installed; 0 restores 1,000,000,000. The host clock
// always counts nanoseconds.
void SetClockFrequencyForTesting(int64_t countsPerSecond);

// When set, QueryPerformanceFrequency fails, as on a machine without a performance counter.
void SetClockUnavailableForTesting(bool unavailable);

} // namespace platform
