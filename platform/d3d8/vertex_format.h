// Sizes and offsets of the parts of a flexible vertex format.
#pragma once

#include <d3d8types.h>

namespace platform {
namespace d3d8 {

inline UINT TexCoordCount(DWORD fvf) {
    return (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
}

// Floats in coordinate set `set`.
inline UINT TexCoordFloats(DWORD fvf, UINT set) {
    switch ((fvf >> (16 + set * 2)) & 3) {
    case D3DFVF_TEXTUREFORMAT1:
        return 1;
    case D3DFVF_TEXTUREFORMAT3:
        return 3;
    case D3DFVF_TEXTUREFORMAT4:
        return 4;
    default:
        return 2;
    }
}

// Bytes before the first coordinate set: position, normal, point size and colours.
inline UINT TexCoordOffset(DWORD fvf) {
    UINT size = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW ? 16 : 12;
    if (fvf & D3DFVF_NORMAL)
        size += 12;
    if (fvf & D3DFVF_PSIZE)
        size += 4;
    if (fvf & D3DFVF_DIFFUSE)
        size += 4;
    if (fvf & D3DFVF_SPECULAR)
        size += 4;
    return size;
}

inline UINT FvfSize(DWORD fvf) {
    UINT size = TexCoordOffset(fvf);
    for (UINT set = 0; set < TexCoordCount(fvf); ++set)
        size += 4 * TexCoordFloats(fvf, set);
    return size;
}

// Vertices (or indices) a draw of `count` primitives reads; 0 for an unknown type.
inline UINT PrimitiveVertexCount(D3DPRIMITIVETYPE type, UINT count) {
    switch (type) {
    case D3DPT_POINTLIST:
        return count;
    case D3DPT_LINELIST:
        return count * 2;
    case D3DPT_LINESTRIP:
        return count + 1;
    case D3DPT_TRIANGLELIST:
        return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return count + 2;
    default:
        return 0;
    }
}

} // namespace d3d8
} // namespace platform
