// Direct3D 8 without a display: a Direct3D object whose devices keep every one of Direct3D's
// rules (validation, defaults, state blocks, reference counts, locking) over a backend that
// draws nothing. Buffers and textures keep their contents in memory; Clear fills the back
// buffer, which reads back as 32-bit texels whatever its format; draws and Present only count.
// It needs no window: any window handle, even null, stands for a 640 x 480 window.
#pragma once

#include <d3d8.h>

#include <cstddef>

namespace platform {
namespace d3d8_null {

// A new Direct3D object over the null backend, with one reference.
IDirect3D8* CreateNullDirect3D();

// A windowed device over the null backend with a back buffer of width x height in
// X8R8G8B8 and a D24S8 depth buffer; null on failure. The Direct3D object lives as long as the
// device.
IDirect3DDevice8* CreateNullDevice(UINT width, UINT height);

// What the null backends of the process hold and have done, for tests that check a release
// gave everything back or that a call reached the backend.
struct NullBackendCounts {
    size_t buffers, textures;       // alive now
    size_t draws, clears, presents; // since the process started
};
NullBackendCounts NullBackendTotals();

} // namespace d3d8_null
} // namespace platform
