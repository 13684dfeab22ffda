// Where a texture level can be seen at all: the smallest rectangle of texels outside which
// every texel's alpha is zero. Drawing code that discards zero alpha (the alpha test) needs
// nothing outside it.
#pragma once

#include "d3d8_gl/contract.h"

#include <d3d8types.h>

#include <cstdint>
#include <vector>

namespace platform {
namespace d3d8_gl {

// Half-open texel rectangle [left, right) x [top, bottom); empty when right <= left.
struct TexelBounds {
    UINT left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

// True when the format has alpha; *bounds is then the level's texels of nonzero alpha.
bool FindVisibleTexels(D3DFORMAT format, const uint8_t* texels, UINT width, UINT height, UINT pitch,
                       TexelBounds* bounds);

// What the backend knows of one texture's visible texels: each level's size and, once it has
// been handed texels for the level, the rectangle of those of nonzero alpha.
class TextureTexels {
  public:
    // A texture of `count` levels of the given sizes, nothing of it known yet.
    void Reset(const TextureLevel* levels, UINT count);
    // Notes the texels of the levels in `mask` (tightly packed, as the contract hands them); a
    // level handed without texels is unknown again.
    void Record(D3DFORMAT format, const TextureLevel* levels, uint32_t mask);

    UINT levels() const { return static_cast<UINT>(levels_.size()); }
    UINT width(UINT level) const { return levels_[level].width; }
    UINT height(UINT level) const { return levels_[level].height; }
    // False for a format without alpha or a level never handed texels.
    bool Visible(UINT level, TexelBounds* bounds) const;

  private:
    struct Level {
        UINT width = 0, height = 0;
        TexelBounds visible;
        bool known = false;
    };
    std::vector<Level> levels_;
};

} // namespace d3d8_gl
} // namespace platform
