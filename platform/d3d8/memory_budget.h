// The memory a device's resources may take, and what they take now.
//
// A device hands out texture and buffer memory up to a budget derived from the memory its adapter
// reports (the machine's physical memory or the process's address-space limit, whichever is
// smaller): an eighth of it, or less where QUORVANE_TEXTURE_MEMORY_MB asks for less. Past it,
// creating a resource fails with D3DERR_OUTOFVIDEOMEMORY, as on a card whose memory is full,
// instead of the process growing until the system refuses it. The software renderer keeps a copy of
// every texture too, so the real cost is a multiple of the budget.
#pragma once

#include <cstdint>

namespace platform {
namespace d3d8 {

class MemoryBudget {
  public:
    explicit MemoryBudget(uint64_t limitBytes) : limit_(limitBytes) {}

    // The budget for an adapter of `memoryBytes` (0: unknown, taken as a small machine's).
    static uint64_t LimitFor(uint64_t memoryBytes);

    // Reserves `bytes`; false (nothing reserved) when that would pass the limit.
    bool Take(uint64_t bytes) {
        if (bytes > limit_ - used_)
            return false;
        used_ += bytes;
        return true;
    }
    void Give(uint64_t bytes) { used_ = bytes > used_ ? 0 : used_ - bytes; }

    uint64_t limit() const { return limit_; }
    uint64_t used() const { return used_; }
    uint64_t available() const { return limit_ - used_; }

  private:
    uint64_t limit_;
    uint64_t used_ = 0;
};

} // namespace d3d8
} // namespace platform
