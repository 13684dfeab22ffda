/*
 * Turns the floating-point pixels into the packed bytes that the encoders take.
 */
#include "image.h"

namespace assetgen {

namespace {

uint8_t ToByte(double v) {
    // The cast cuts off, so 0.5 is added first: 0.25 gives 64.25 and becomes 64.
    return uint8_t(clamp01(v) * 255.0 + 0.5);
}

} // namespace

std::vector<uint8_t> Image::ToRgb8() const {
    std::vector<uint8_t> out;
    out.reserve(pixels_.size() * 3);
    for (const Color& c : pixels_) {
        out.push_back(ToByte(c.r));
        out.push_back(ToByte(c.g));
        out.push_back(ToByte(c.b));
    }
    return out;
}

} // namespace assetgen
