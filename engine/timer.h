// The frame timer: frame time in seconds, the 30 Hz input tick and the once-a-second gate.
#pragma once

#include <cstdint>

class Timer {
  public:
    // 0 on success, 2 when there is no performance counter.
    int InitTimer();
    void UpdateTimer();
    // 0 when a tick is due (it is then consumed and counted), 2 when not.
    int CheckTick();
    // 0 when 30 or more ticks were counted since it last answered 0, 1 otherwise.
    int CheckFPSInterval();

    int64_t counter;
    uint64_t tickPeriod;
    int64_t frequency;
    int64_t nextTick;
    int64_t previousCounter;
    double secondsPerCount;
    float elapsedSeconds;
    int32_t tickCount;
};
