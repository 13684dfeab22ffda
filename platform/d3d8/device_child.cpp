#include "d3d8/device_child.h"

#include "d3d8/device.h"

namespace platform {
namespace d3d8 {

void HoldDevice(Device* device) {
    device->AddRef();
}

void LetGoDevice(Device* device) {
    device->Release();
}

HRESULT HandOutDevice(Device* device, IDirect3DDevice8** out) {
    if (!out)
        return D3DERR_INVALIDCALL;
    device->AddRef();
    *out = device;
    return D3D_OK;
}

} // namespace d3d8
} // namespace platform
