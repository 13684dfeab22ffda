// The present parameters of the windowed devices that tests, tools and benchmarks make, built in
// one place:
//
//   D3DPRESENT_PARAMETERS p = testsupport::WindowedPresent(64, 64);            // the defaults
//   D3DPRESENT_PARAMETERS q = testsupport::WindowedPresent(64, 64).Depth(D3DFMT_D24S8)
//                                 .Flags(D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
//
// The defaults: a width x height back buffer in D3DFMT_X8R8G8B8, one of them, no multisampling,
// discarded on Present, windowed, with an automatic D3DFMT_D16 depth buffer, no device window
// (the focus window serves) and no flags. Every other field is zero.
#pragma once

#include <d3d8.h>

namespace testsupport {

class WindowedPresent {
  public:
    WindowedPresent(UINT width, UINT height) {
        parameters_.BackBufferWidth = width;
        parameters_.BackBufferHeight = height;
        parameters_.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters_.BackBufferCount = 1;
        parameters_.MultiSampleType = D3DMULTISAMPLE_NONE;
        parameters_.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters_.Windowed = TRUE;
        parameters_.EnableAutoDepthStencil = TRUE;
        parameters_.AutoDepthStencilFormat = D3DFMT_D16;
    }

    WindowedPresent& Format(D3DFORMAT format) {
        parameters_.BackBufferFormat = format;
        return *this;
    }
    WindowedPresent& Depth(D3DFORMAT format) {
        parameters_.AutoDepthStencilFormat = format;
        return *this;
    }
    WindowedPresent& Samples(D3DMULTISAMPLE_TYPE samples) {
        parameters_.MultiSampleType = samples;
        return *this;
    }
    WindowedPresent& Flags(DWORD flags) {
        parameters_.Flags = flags;
        return *this;
    }
    WindowedPresent& Window(HWND window) {
        parameters_.hDeviceWindow = window;
        return *this;
    }

    operator D3DPRESENT_PARAMETERS() const { return parameters_; }

  private:
    D3DPRESENT_PARAMETERS parameters_ = {};
};

} // namespace testsupport
