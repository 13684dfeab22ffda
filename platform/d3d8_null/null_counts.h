// The process's tally of what the null backends hold and have done.
#pragma once

#include <atomic>
#include <cstddef>

namespace platform {
namespace d3d8_null {

struct NullTally {
    std::atomic<size_t> buffers{0}, textures{0}, draws{0}, clears{0}, presents{0};
};
NullTally& NullCounts();

} // namespace d3d8_null
} // namespace platform
