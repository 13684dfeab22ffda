// The multimedia millisecond clock of the platform layer.
//
// Offers: timeGetTime, milliseconds of the same monotonic clock as QueryPerformanceCounter,
// counted from the program's start (not the machine's), as an unsigned 32-bit count that wraps
// after about 49.7 days.
#pragma once

#include "windef.h"

DWORD timeGetTime();
