// The Direct3D 8 object: adapter queries and device creation.
#pragma once

#include "common/ref_counted.h"
#include "d3d8/backend.h"

#include <d3d8.h>

namespace platform {
namespace d3d8 {

// Direct3DCreate8 over an adapter: null unless the caller was built for this SDK version.
IDirect3D8* CreateDirect3D(UINT sdkVersion, Adapter& adapter);

// The capabilities record the device reports.
D3DCAPS8 MakeCaps(const AdapterLimits& limits);

class Direct3D final : public RefCounted<IDirect3D8> {
  public:
    explicit Direct3D(Adapter& adapter);
    HRESULT QueryInterface(REFIID riid, void** object) override;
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

    Adapter& adapter() { return adapter_; }

  private:
    ~Direct3D() override = default;
    Adapter& adapter_;
};

} // namespace d3d8
} // namespace platform
