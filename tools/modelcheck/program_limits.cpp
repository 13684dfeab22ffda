#include "program_limits.h"

#include "d3dx/image.h"
#include "win32/host_memory.h"

namespace modelcheck {

platform::d3d8_null::NullLimits ProgramDeviceLimits() {
    return {d3dx::kMaxImageSide, platform::HostMemoryBytes()};
}

} // namespace modelcheck
