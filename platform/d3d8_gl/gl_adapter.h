// The OpenGL adapter: the limits of the GL the program gets, the desktop's mode through SDL and
// GL backends on the Win32 stand-in's windows.
#pragma once

#include "d3d8_gl/contract.h"

#include <SDL.h>

namespace platform {
namespace d3d8_gl {

// Asks SDL for a context of the active profile (debug flag in checked builds) on the next
// window, whose framebuffer gets at least the depth and stencil bits given.
void RequestGlContext(int samples, int depthBits, int stencilBits);

// The context the limits were read from, once: the first backend draws with it instead of
// making a context of its own where it asks for what the probe did (no samples, 16-bit depth,
// no stencil). Null when there is none left; one made for other bits is deleted.
SDL_GLContext TakeProbeContext(int samples, int depthBits, int stencilBits);

class GlAdapter final : public Adapter {
  public:
    const AdapterLimits& Limits() override;
    HRESULT DisplayMode(D3DDISPLAYMODE* mode) override;
    bool WindowSize(HWND window, UINT* width, UINT* height) override;
    HRESULT CreateBackend(HWND window, const D3DPRESENT_PARAMETERS& parameters,
                          std::unique_ptr<Backend>* backend) override;
};

} // namespace d3d8_gl
} // namespace platform
