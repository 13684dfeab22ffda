#include "d3d8/visible_texels.h"

#include <cstring>

namespace platform {
namespace d3d8 {

namespace {

template <typename Texel> Texel Load(const uint8_t* row, UINT x) {
    Texel value;
    std::memcpy(&value, row + size_t(x) * sizeof(Texel), sizeof(Texel));
    return value;
}

// Scans a row from both ends only as far as its first and last visible texels.
template <typename Texel>
void Scan(const uint8_t* texels, UINT width, UINT height, UINT pitch, Texel alphaMask,
          TexelBounds* bounds) {
    UINT left = width, right = 0, top = height, bottom = 0;
    for (UINT y = 0; y < height; ++y) {
        const uint8_t* row = texels + size_t(y) * pitch;
        UINT first = 0;
        while (first < width && !(Load<Texel>(row, first) & alphaMask))
            ++first;
        if (first == width)
            continue;
        UINT last = width - 1;
        while (!(Load<Texel>(row, last) & alphaMask))
            --last;
        left = first < left ? first : left;
        right = last + 1 > right ? last + 1 : right;
        top = y < top ? y : top;
        bottom = y + 1;
    }
    if (right <= left)
        *bounds = TexelBounds{};
    else
        *bounds = TexelBounds{left, top, right, bottom};
}

} // namespace

bool FindVisibleTexels(D3DFORMAT format, const uint8_t* texels, UINT width, UINT height, UINT pitch,
                       TexelBounds* bounds) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
        Scan<uint32_t>(texels, width, height, pitch, 0xFF000000u, bounds);
        return true;
    case D3DFMT_A4R4G4B4:
        Scan<uint16_t>(texels, width, height, pitch, 0xF000u, bounds);
        return true;
    case D3DFMT_A1R5G5B5:
        Scan<uint16_t>(texels, width, height, pitch, 0x8000u, bounds);
        return true;
    default:
        return false;
    }
}

} // namespace d3d8
} // namespace platform
