#include "d3d8/surface.h"

#include "d3d8/device.h"

namespace platform {
namespace d3d8 {

HRESULT BackBufferSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    // Read-back always hands out 32-bit texels, whatever the back buffer holds.
    desc->Format =
        device_->backBufferFormat() == D3DFMT_A8R8G8B8 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = D3DUSAGE_RENDERTARGET;
    desc->Pool = D3DPOOL_DEFAULT;
    desc->Size = device_->width() * device_->height() * 4;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = device_->width();
    desc->Height = device_->height();
    return D3D_OK;
}

HRESULT BackBufferSurface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD) {
    if (!lockedRect || locked_)
        return D3DERR_INVALIDCALL;
    const UINT width = device_->width(), height = device_->height();
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right ||
            rect->top >= rect->bottom || static_cast<UINT>(rect->right) > width ||
            static_cast<UINT>(rect->bottom) > height)
            return D3DERR_INVALIDCALL;
        offset = static_cast<size_t>(rect->top) * width + static_cast<size_t>(rect->left);
    }
    pixels_.resize(static_cast<size_t>(width) * height);
    device_->ReadBackBuffer(pixels_.data());
    locked_ = true;
    lockedRect->Pitch = static_cast<INT>(width * 4);
    lockedRect->pBits = pixels_.data() + offset;
    return D3D_OK;
}

HRESULT BackBufferSurface::UnlockRect() {
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

} // namespace d3d8
} // namespace platform
