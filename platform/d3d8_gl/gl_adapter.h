// The OpenGL adapter: the limits of the GL the program gets, the desktop's mode through SDL and
// GL backends on the Win32 stand-in's windows.
#pragma once

#include "d3d8/backend.h"

#include <SDL.h>

namespace platform {
namespace d3d8 {

// Asks SDL for a context of the active profile (debug flag in checked builds) on the next
// window.
void RequestGlContext(int samples);

// The context the limits were read from, made with RequestGlContext(samples) where samples is
// 0, once: the first backend draws with it instead of making a context of its own. Null when
// there is none (left) or when it was made for other samples.
SDL_GLContext TakeProbeContext(int samples);

class GlAdapter final : public Adapter {
  public:
    const AdapterLimits& Limits() override;
    HRESULT DisplayMode(D3DDISPLAYMODE* mode) override;
    bool WindowSize(HWND window, UINT* width, UINT* height) override;
    HRESULT CreateBackend(HWND window, const D3DPRESENT_PARAMETERS& parameters,
                          std::unique_ptr<Backend>* backend) override;
};

} // namespace d3d8
} // namespace platform
