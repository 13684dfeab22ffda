#include "d3d8_gl/flat_order.h"

#include <cstring>

namespace platform {
namespace d3d8_gl {

bool NeedsFlatOrder(D3DPRIMITIVETYPE type) {
    return type != D3DPT_POINTLIST;
}

size_t FlatOrderLength(D3DPRIMITIVETYPE type, uint32_t count) {
    switch (type) {
    case D3DPT_LINELIST:
        return count / 2 * 2;
    case D3DPT_LINESTRIP:
        return count < 2 ? 0 : size_t(count - 1) * 2;
    case D3DPT_TRIANGLELIST:
        return count / 3 * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return count < 3 ? 0 : size_t(count - 2) * 3;
    default:
        return 0;
    }
}

size_t FlatOrder(D3DPRIMITIVETYPE type, uint32_t first, uint32_t count, const uint8_t* indices,
                 UINT indexSize, uint32_t base, uint32_t* out, bool* lines) {
    auto vertex = [&](uint32_t i) {
        uint32_t at = first + i;
        if (indices) {
            uint32_t value = 0;
            std::memcpy(&value, indices + size_t(at) * indexSize, indexSize);
            at = value;
        }
        return at + base;
    };
    size_t n = 0;
    auto emit = [&](uint32_t a, uint32_t b) {
        out[n++] = vertex(a);
        out[n++] = vertex(b);
    };
    auto emit3 = [&](uint32_t a, uint32_t b, uint32_t c) {
        out[n++] = vertex(a);
        out[n++] = vertex(b);
        out[n++] = vertex(c);
    };
    *lines = type == D3DPT_LINELIST || type == D3DPT_LINESTRIP;
    const size_t length = FlatOrderLength(type, count);
    // Each primitive is emitted by index, so the loops count primitives, not output slots.
    const uint32_t primitives = uint32_t(length / (*lines ? 2 : 3));
    switch (type) {
    case D3DPT_LINELIST:
        for (uint32_t p = 0; p < primitives; ++p)
            emit(2 * p + 1, 2 * p);
        break;
    case D3DPT_LINESTRIP:
        for (uint32_t i = 0; i < primitives; ++i)
            emit(i + 1, i);
        break;
    case D3DPT_TRIANGLELIST:
        for (uint32_t p = 0; p < primitives; ++p)
            emit3(3 * p + 1, 3 * p + 2, 3 * p);
        break;
    case D3DPT_TRIANGLESTRIP:
        // Triangle i is (i, i+1, i+2), every other one wound the other way: (i+1, i, i+2).
        for (uint32_t i = 0; i < primitives; ++i) {
            if (i % 2 == 0)
                emit3(i + 1, i + 2, i);
            else
                emit3(i + 2, i + 1, i);
        }
        break;
    case D3DPT_TRIANGLEFAN:
        // Triangle i is (0, i+1, i+2) and takes vertex i+1.
        for (uint32_t i = 0; i < primitives; ++i)
            emit3(i + 2, 0, i + 1);
        break;
    default:
        break;
    }
    return n;
}

} // namespace d3d8_gl
} // namespace platform
