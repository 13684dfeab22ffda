// The texture formats the device offers.
#pragma once

#include <d3d8types.h>

namespace platform {
namespace d3d8 {

// Bytes per texel of a format the device offers as a texture, 0 for any other.
inline UINT TexelBytes(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return 2;
    default:
        return 0;
    }
}

} // namespace d3d8
} // namespace platform
