#include "d3d8_gl/texel_order.h"

#include <cstring>
#include <utility>

namespace platform {
namespace d3d8_gl {

namespace {

template <typename Reorder>
void Each16(const uint8_t* in, size_t count, uint8_t* out, Reorder reorder) {
    for (size_t i = 0; i < count; ++i) {
        uint16_t v;
        std::memcpy(&v, in + i * 2, 2);
        v = reorder(v);
        std::memcpy(out + i * 2, &v, 2);
    }
}

} // namespace

bool TexelsNeedOrder(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return true;
    default:
        return false;
    }
}

void OrderTexels(D3DFORMAT format, const uint8_t* in, size_t count, uint8_t* out) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: {
        const uint8_t alpha = format == D3DFMT_X8R8G8B8 ? 0xFF : 0;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* t = in + i * 4;
            uint8_t* o = out + i * 4;
            const uint8_t b = t[0], g = t[1], r = t[2], a = t[3];
            o[0] = r;
            o[1] = g;
            o[2] = b;
            o[3] = static_cast<uint8_t>(a | alpha);
        }
        return;
    }
    case D3DFMT_A4R4G4B4: // ARGB nibbles from the top to RGBA
        Each16(in, count, out,
               [](uint16_t v) { return static_cast<uint16_t>((v << 4) | (v >> 12)); });
        return;
    case D3DFMT_X1R5G5B5: // ARGB 1-5-5-5 to RGBA 5-5-5-1, alpha set
        Each16(in, count, out, [](uint16_t v) { return static_cast<uint16_t>((v << 1) | 1); });
        return;
    case D3DFMT_A1R5G5B5:
        Each16(in, count, out,
               [](uint16_t v) { return static_cast<uint16_t>((v << 1) | (v >> 15)); });
        return;
    default:
        std::memcpy(out, in, count * 2);
        return;
    }
}

void RgbaToBgra(uint8_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i)
        std::swap(pixels[i * 4], pixels[i * 4 + 2]);
}

} // namespace d3d8_gl
} // namespace platform
