#include "d3d8_gl/vertex_weld.h"

#include <cstring>

namespace platform {
namespace d3d8_gl {

namespace {

uint64_t Hash(const uint8_t* bytes, size_t size) {
    uint64_t h = 0xcbf29ce484222325ull ^ size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i)
        h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h ^ (h >> 32);
}

} // namespace

bool WeldVertices(const uint8_t* bytes, size_t length, size_t stride, WeldedVertices& out) {
    out = WeldedVertices{};
    if (stride == 0 || length % stride != 0 || length / stride < 4 ||
        length / stride > 0xFFFFFFFFull)
        return false;
    const size_t count = length / stride;
    // Open addressing over indices into the distinct vertices, at most half full.
    size_t slots = 16;
    while (slots < 2 * count)
        slots *= 2;
    std::vector<uint32_t> table(slots, 0xFFFFFFFFu);
    std::vector<uint32_t> index(count);
    std::vector<uint32_t> firstOf; // original position of each distinct vertex
    firstOf.reserve(count / 2);
    for (size_t v = 0; v < count; ++v) {
        const uint8_t* vertex = bytes + v * stride;
        size_t slot = Hash(vertex, stride) & (slots - 1);
        for (;;) {
            const uint32_t found = table[slot];
            if (found == 0xFFFFFFFFu) {
                table[slot] = static_cast<uint32_t>(firstOf.size());
                index[v] = static_cast<uint32_t>(firstOf.size());
                firstOf.push_back(static_cast<uint32_t>(v));
                break;
            }
            if (std::memcmp(bytes + size_t(firstOf[found]) * stride, vertex, stride) == 0) {
                index[v] = found;
                break;
            }
            slot = (slot + 1) & (slots - 1);
        }
        // Give up early once a quarter can no longer be saved.
        if (firstOf.size() > count - count / 4)
            return false;
    }
    out.distinct = static_cast<uint32_t>(firstOf.size());
    out.vertices.resize(size_t(out.distinct) * stride);
    for (uint32_t d = 0; d < out.distinct; ++d)
        std::memcpy(&out.vertices[size_t(d) * stride], bytes + size_t(firstOf[d]) * stride, stride);
    out.indexSize = out.distinct <= 0x10000 ? 2 : 4;
    out.indices.resize(count * out.indexSize);
    if (out.indexSize == 2) {
        for (size_t v = 0; v < count; ++v) {
            const uint16_t small = static_cast<uint16_t>(index[v]);
            std::memcpy(&out.indices[v * 2], &small, 2);
        }
    } else {
        std::memcpy(out.indices.data(), index.data(), count * 4);
    }
    return true;
}

} // namespace d3d8_gl
} // namespace platform
