#include "d3d8_gl/visible_texels.h"

#include <cstring>

namespace platform {
namespace d3d8_gl {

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

void TextureTexels::Reset(const TextureLevel* levels, UINT count) {
    levels_.assign(count, Level{});
    for (UINT level = 0; level < count; ++level) {
        levels_[level].width = levels[level].width;
        levels_[level].height = levels[level].height;
    }
}

void TextureTexels::Record(D3DFORMAT format, const TextureLevel* levels, uint32_t mask) {
    const UINT texelBytes = TexelBytes(format);
    for (UINT level = 0; level < levels_.size() && mask >> level; ++level) {
        if (!(mask & (1u << level)))
            continue;
        Level& entry = levels_[level];
        const uint8_t* texels = levels[level].texels;
        entry.known = texels && FindVisibleTexels(format, texels, entry.width, entry.height,
                                                  entry.width * texelBytes, &entry.visible);
    }
}

bool TextureTexels::Visible(UINT level, TexelBounds* bounds) const {
    if (level >= levels_.size() || !levels_[level].known)
        return false;
    *bounds = levels_[level].visible;
    return true;
}

} // namespace d3d8_gl
} // namespace platform
