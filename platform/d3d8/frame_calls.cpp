// The frame: Clear, the scene brackets, Present and the back buffer's surface and read-back.
#include "d3d8/device.h"
#include "d3d8/surface.h"

#include <algorithm>

namespace platform {
namespace d3d8 {

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD stencil) {
    if ((count > 0 && !rects) ||
        (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0)
        return D3DERR_INVALIDCALL;
    const bool hasStencil =
        parameters_.EnableAutoDepthStencil && parameters_.AutoDepthStencilFormat == D3DFMT_D24S8;
    if (((flags & D3DCLEAR_ZBUFFER) && !parameters_.EnableAutoDepthStencil) ||
        ((flags & D3DCLEAR_STENCIL) && !hasStencil))
        return D3DERR_INVALIDCALL;
    if (flags == 0)
        return D3D_OK;
    // Clear covers the viewport, cut by each rectangle when there are any.
    const D3DRECT viewport{static_cast<LONG>(state_.viewport.X),
                           static_cast<LONG>(state_.viewport.Y),
                           static_cast<LONG>(state_.viewport.X + state_.viewport.Width),
                           static_cast<LONG>(state_.viewport.Y + state_.viewport.Height)};
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        const D3DRECT cut{std::max(x1, viewport.x1), std::max(y1, viewport.y1),
                          std::min(x2, viewport.x2), std::min(y2, viewport.y2)};
        if (cut.x1 < cut.x2 && cut.y1 < cut.y2)
            backend_->Clear(flags, color, z, stencil, cut);
    };
    if (count == 0) {
        clearRect(viewport.x1, viewport.y1, viewport.x2, viewport.y2);
    } else {
        for (DWORD i = 0; i < count; ++i)
            clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    }
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    if (inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND, const void*) {
    // A destination rectangle counts only in a window.
    backend_->Present(sourceRect, parameters_.Windowed ? destRect : nullptr);
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface8** surface) {
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    *surface = new BackBufferSurface(this);
    return D3D_OK;
}

void Device::ReadBackBuffer(DWORD* pixels) {
    backend_->ReadBackBuffer(pixels);
    if (parameters_.BackBufferFormat == D3DFMT_A8R8G8B8)
        return;
    // The formats without alpha read it as one.
    const size_t count =
        static_cast<size_t>(parameters_.BackBufferWidth) * parameters_.BackBufferHeight;
    for (size_t i = 0; i < count; ++i)
        pixels[i] |= 0xFF000000u;
}

} // namespace d3d8
} // namespace platform
