// The Direct3D 8 object: adapter queries and device creation.
#pragma once

#include <d3d8.h>

namespace platform {
namespace d3d8 {

// What the GL implementation offers, probed once per process.
struct GlLimits {
    bool available;
    DWORD maxTextureSize;
    DWORD textureUnits;
    DWORD maxSamples;
};
const GlLimits& ProbeGlLimits();

// The capabilities record the device reports.
D3DCAPS8 MakeCaps(const GlLimits& limits);

// Asks SDL for a 3.3 core context (debug flag in checked builds) on the next window.
void RequestCoreContext(int samples);

class Direct3D final : public IDirect3D8 {
  public:
    Direct3D();
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE checkType, D3DFORMAT displayFormat,
                            D3DFORMAT backBufferFormat, BOOL windowed) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat,
                                       BOOL windowed, D3DMULTISAMPLE_TYPE multiSampleType) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS8* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* presentationParameters,
                         IDirect3DDevice8** returnedDevice) override;

  private:
    ~Direct3D() = default;
    ULONG references_ = 1;
};

} // namespace d3d8
} // namespace platform
