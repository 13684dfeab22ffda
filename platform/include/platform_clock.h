// Test seam of the platform clocks. The program never calls it.
//
// A test installs a source of counter readings; QueryPerformanceCounter and timeGetTime then
// read it instead of the host clock. Passing nullptr restores the host clock.
#pragma once

#include <cstdint>

namespace platform {

// Returns a reading in nanoseconds (the frequency stays 1,000,000,000).
using ClockSource = int64_t (*)(void* context);

void SetClockSourceForTesting(ClockSource source, void* context);

// When set, QueryPerformanceFrequency fails, as on a machine without a performance counter.
void SetClockUnavailableForTesting(bool unavailable);

} // namespace platform
