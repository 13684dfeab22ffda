/*
 * Turns the performance counter into frame times and paced ticks: UpdateTimer takes the sample
 * that CheckTick compares with its deadline, and CheckFPSInterval counts the ticks that result.
 */
#include "engine/timer.h"

#include <windows.h>

int Timer::InitTimer() {
    previousCounter = 0;
    nextTick = 0;
    elapsedSeconds = 0;
    tickCount = 0;
    LARGE_INTEGER value;
    if (!QueryPerformanceFrequency(&value))
        return 2;
    frequency = value.QuadPart;
    tickPeriod = static_cast<uint64_t>(frequency) / 30;
    QueryPerformanceCounter(&value);
    nextTick = value.QuadPart;
    previousCounter = value.QuadPart;
    counter = value.QuadPart;
    secondsPerCount = 1.0 / static_cast<double>(frequency);
    return 0;
}

void Timer::UpdateTimer() {
    int64_t delta = counter - previousCounter;
    // Runs before the new sample is taken, so elapsedSeconds lags one call and is 0 on the first.
    previousCounter = counter;
    elapsedSeconds = static_cast<float>(static_cast<double>(delta) * secondsPerCount);
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    counter = value.QuadPart;
}

int Timer::CheckTick() {
    if (counter < nextTick)
        return 2;
    // Counted from the current sample, so a long frame yields one tick, not a burst.
    nextTick = counter + static_cast<int64_t>(tickPeriod);
    ++tickCount;
    return 0;
}

int Timer::CheckFPSInterval() {
    if (tickCount < 30)
        return 1;
    tickCount = 0;
    return 0;
}
