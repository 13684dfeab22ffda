// Finds repeated vertices in a buffer of fixed-size vertices: the distinct vertices in order of
// first use, and for every original vertex the index of its distinct twin. Drawing the index
// range [first, first + count) from the distinct vertices reads exactly the vertices that
// drawing [first, first + count) from the original buffer reads, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {
namespace d3d8_gl {

struct WeldedVertices {
    std::vector<uint8_t> vertices; // distinct vertices, `stride` bytes each
    std::vector<uint8_t> indices;  // one index per original vertex, indexSize bytes each
    uint32_t distinct = 0;
    uint32_t indexSize = 0; // 2 when every index fits in 16 bits, else 4
};

// False (and `out` left empty) when the buffer is not a whole number of vertices, or when
// welding would not shrink the work by at least a quarter.
bool WeldVertices(const uint8_t* bytes, size_t length, size_t stride, WeldedVertices& out);

} // namespace d3d8_gl
} // namespace platform
