// Row-major 4x4 matrices as Direct3D keeps them.
#pragma once

#include <d3d8types.h>

namespace platform {
namespace d3d8_gl {

// out = a b (row vectors: a applies first).
inline void Multiply(const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX& out) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row][k] * b.m[k][column];
            out.m[row][column] = sum;
        }
}

} // namespace d3d8_gl
} // namespace platform
