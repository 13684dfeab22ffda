// The drawing tests' device: a 320x240 back buffer on the shared test device, and the colour
// channels of a read-back pixel.
#pragma once

#include "support/test_device.h"

#include <cstdint>

class RenderTestDevice : public testsupport::TestDevice {
  public:
    static constexpr UINT kWidth = 320;
    static constexpr UINT kHeight = 240;

    RenderTestDevice() : TestDevice(kWidth, kHeight) {}
};

inline int Red(uint32_t p) {
    return (p >> 16) & 0xFF;
}
inline int Green(uint32_t p) {
    return (p >> 8) & 0xFF;
}
inline int Blue(uint32_t p) {
    return p & 0xFF;
}
