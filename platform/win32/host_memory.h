// What memory the host gives this process: the machine's physical memory, or less where the
// process's address-space or data limit is lower.
#pragma once

#include <cstdint>

namespace platform {

// In bytes; 0 when the host does not say.
uint64_t HostMemoryBytes();

} // namespace platform
