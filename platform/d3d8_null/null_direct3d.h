// Direct3D 8 without a display: a Direct3D object whose devices keep every one of Direct3D's
// rules (validation, defaults, state blocks, reference counts, locking) over a backend that
// draws nothing. Buffers and textures keep their contents in memory; Clear fills the back
// buffer, which reads back as 32-bit texels whatever its format; draws and Present only count.
// It needs no window: any window handle, even null, stands for a 640 x 480 window.
#pragma once

#include <d3d8.h>

#include <cstddef>
#include <cstdint>

namespace platform {
namespace d3d8_null {

// What the adapter of a null device reports: the largest side of a texture (and of a back
// buffer), and the memory the device's resources may take, from which the device derives its
// texture budget by the rule every adapter's devices follow (d3d8/memory_budget.h).
struct NullLimits {
    UINT maxTextureSize;
    uint64_t memoryBytes;
};

// The limits unless asked otherwise: a modest machine's, the same on every host, so that what
// the null device refuses does not depend on where it runs.
constexpr NullLimits kFixedNullLimits{8192, uint64_t(2) << 30};

// A new Direct3D object over the null backend with `limits`, with one reference; null when
// there is no memory for it.
IDirect3D8* CreateNullDirect3D(const NullLimits& limits = kFixedNullLimits);

// A windowed device over the null backend with a back buffer of width x height in
// X8R8G8B8 and a D24S8 depth buffer, its adapter reporting `limits`; null on failure. The
// Direct3D object lives as long as the device.
IDirect3DDevice8* CreateNullDevice(UINT width, UINT height,
                                   const NullLimits& limits = kFixedNullLimits);

// What the null backends of the process hold and have done, for tests that check a release
// gave everything back or that a call reached the backend.
struct NullBackendCounts {
    size_t buffers, textures;       // alive now
    size_t draws, clears, presents; // since the process started
};
NullBackendCounts NullBackendTotals();

} // namespace d3d8_null
} // namespace platform
