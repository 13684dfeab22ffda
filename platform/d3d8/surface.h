// The back buffer as a surface, for read-back: LockRect reads what has been drawn so far.
#pragma once

#include "d3d8/device_child.h"

#include <d3d8.h>

#include <vector>

namespace platform {
namespace d3d8 {

class Device;

class BackBufferSurface final : public DeviceChild<IDirect3DSurface8> {
  public:
    explicit BackBufferSurface(Device* device) : DeviceChild(device) {}

    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

  private:
    ~BackBufferSurface() override = default;
    std::vector<DWORD> pixels_;
    bool locked_ = false;
};

} // namespace d3d8
} // namespace platform
