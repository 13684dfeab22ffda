// The frame: Clear, the scene brackets, Present (resolve and draw into the window) and the
// read-back of the back buffer.
#include "d3d8/device.h"

#include "d3d8/gl_debug.h"
#include "d3d8/surface.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace d3d8 {

// Validates first, then clears with the scissor as the limit, because glClear ignores the GL
// viewport. Every refusal comes before the GL context is touched.
HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD stencil) {
    if ((count > 0 && !rects) ||
        (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0)
        return D3DERR_INVALIDCALL;
    // Without an automatic D24S8 buffer there are no stencil bits, and asking to clear them is an
    // error rather than a no-op.
    const bool hasStencil =
        parameters_.EnableAutoDepthStencil && parameters_.AutoDepthStencilFormat == D3DFMT_D24S8;
    if (((flags & D3DCLEAR_ZBUFFER) && !depthBuffer_) ||
        ((flags & D3DCLEAR_STENCIL) && !hasStencil))
        return D3DERR_INVALIDCALL;
    if (flags == 0)
        return D3D_OK;
    MakeCurrent();
    gl_.BindDrawFramebuffer(drawFramebuffer_);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        // D3DCOLOR is laid out as alpha, red, green, blue from the top byte down: 0x80FF0000 gives
        // red 1.0 and alpha 128/255, about 0.5.
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                     (color & 0xFF) / 255.0f, ((color >> 24) & 0xFF) / 255.0f);
        gl_.ColorMask(0xF); // Clear ignores the write mask
        // The mask just set may differ from the render state, so the blend group is marked for the
        // next draw to set it again. The depth mask below is handled the same way.
        dirty_ |= kDirtyBlend;
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(std::min(1.0f, std::max(0.0f, z)));
        gl_.DepthMask(true);
        dirty_ |= kDirtyDepth;
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // Clear covers the viewport, cut by each rectangle when there are any.
    const D3DRECT viewport{static_cast<LONG>(state_.viewport.X),
                           static_cast<LONG>(state_.viewport.Y),
                           static_cast<LONG>(state_.viewport.X + state_.viewport.Width),
                           static_cast<LONG>(state_.viewport.Y + state_.viewport.Height)};
    // With a viewport from x 100 to 300, a rectangle from 50 to 150 clears 100 to 150, a width of
    // 50. An empty overlap returns early, so no zero or negative size reaches the scissor.
    // Direct3D's y is used unflipped because the buffer stores its top row first.
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        x1 = std::max(x1, viewport.x1);
        y1 = std::max(y1, viewport.y1);
        x2 = std::min(x2, viewport.x2);
        y2 = std::min(y2, viewport.y2);
        if (x1 >= x2 || y1 >= y2)
            return;
        gl_.Scissor(true, x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    };
    if (count == 0) {
        clearRect(viewport.x1, viewport.y1, viewport.x2, viewport.y2);
    } else {
        for (DWORD i = 0; i < count; ++i)
            clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    }
    // The scissor must not stay on, or it would cut later drawing to the last rectangle.
    gl_.Scissor(false, 0, 0, 0, 0);
    QV_GL_CHECK("Clear");
    return D3D_OK;
}

// inScene_ only enforces pairing: a second BeginScene, or an EndScene without a begin, fails and
// leaves the flag unchanged.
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

// Works in two steps: resolve the samples if there are any, then copy the single-sample image to
// the window, scaling as needed. The window override and the dirty region are ignored.
HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND, const void*) {
    MakeCurrent();
    const GLint width = static_cast<GLint>(parameters_.BackBufferWidth);
    const GLint height = static_cast<GLint>(parameters_.BackBufferHeight);
    // glBlitFramebuffer obeys the scissor test, so a scissor left on would cut the copy.
    gl_.Enable(GL_SCISSOR_TEST, false);
    // GL does not allow a multisampled blit to change size, so the samples are resolved one to one
    // before the scaled copy. Without samples, resolveFramebuffer_ is read as it stands.
    if (samples_ > 0) {
        gl_.BindReadFramebuffer(drawFramebuffer_);
        gl_.BindDrawFramebuffer(resolveFramebuffer_);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(window_, &windowWidth, &windowHeight);
    // The back buffer is stored top row first (its rows in GL order are Direct3D's rows), so
    // the blit into the bottom-up window turns it over.
    GLint sx0 = 0, sy0 = 0, sx1 = width, sy1 = height;
    if (sourceRect) {
        sx0 = std::max<GLint>(0, sourceRect->left);
        sx1 = std::min<GLint>(width, sourceRect->right);
        sy0 = std::max<GLint>(0, sourceRect->top);
        sy1 = std::min<GLint>(height, sourceRect->bottom);
    }
    GLint left = 0, right = windowWidth, top = 0, bottom = windowHeight;
    // A destination rectangle counts only in a window; full screen fills the whole drawable area.
    if (destRect && parameters_.Windowed) {
        left = destRect->left;
        right = destRect->right;
        top = destRect->top;
        bottom = destRect->bottom;
    }
    gl_.BindReadFramebuffer(resolveFramebuffer_);
    gl_.BindDrawFramebuffer(0);
    if (sx0 < sx1 && sy0 < sy1 && left < right && top < bottom) {
        const bool sameSize = (sx1 - sx0) == (right - left) && (sy1 - sy0) == (bottom - top);
        // GL counts window rows from the bottom, so with a height of 480 a top of 10 and a bottom
        // of 110 become 470 and 370. The first y is the larger, which does the flip. Equal sizes
        // use GL_NEAREST to keep pixels exact.
        glBlitFramebuffer(sx0, sy0, sx1, sy1, left, windowHeight - top, right,
                          windowHeight - bottom, GL_COLOR_BUFFER_BIT,
                          sameSize ? GL_NEAREST : GL_LINEAR);
    }
    // The swap happens even when an empty rectangle skipped the copy.
    SDL_GL_SwapWindow(window_);
    // The window was bound for drawing, so the back buffer is bound again before anything else
    // draws.
    gl_.BindDrawFramebuffer(drawFramebuffer_);
    QV_GL_CHECK("Present");
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface8** surface) {
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // There is one back buffer, so only index 0 is valid. The output is already null when this
    // fails.
    if (backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    *surface = new BackBufferSurface(this);
    return D3D_OK;
}

// The caller's array must hold width times height DWORDs, with no padding between rows.
void Device::ReadBackBuffer(DWORD* pixels) {
    MakeCurrent();
    const GLint width = static_cast<GLint>(parameters_.BackBufferWidth);
    const GLint height = static_cast<GLint>(parameters_.BackBufferHeight);
    gl_.Enable(GL_SCISSOR_TEST, false);
    if (samples_ > 0) {
        gl_.BindReadFramebuffer(drawFramebuffer_);
        gl_.BindDrawFramebuffer(resolveFramebuffer_);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        // The resolve changed the draw binding, so it is put back here; without samples it was
        // never touched.
        gl_.BindDrawFramebuffer(drawFramebuffer_);
    }
    gl_.BindReadFramebuffer(resolveFramebuffer_);
    readBack_.resize(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // On a little-endian machine, BGRA bytes read as one DWORD are already in D3DCOLOR order. Each
    // pixel is four bytes, so a pack alignment of 4 adds no row padding.
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, readBack_.data());
    // An X8R8G8B8 buffer has no meaningful alpha, so the top byte is forced to full: 0x00123456
    // becomes 0xFF123456.
    const bool opaque = parameters_.BackBufferFormat != D3DFMT_A8R8G8B8;
    for (GLint row = 0; row < height; ++row) {
        const DWORD* source = readBack_.data() + static_cast<size_t>(row) * width;
        DWORD* target = pixels + static_cast<size_t>(row) * width;
        if (opaque)
            for (GLint x = 0; x < width; ++x)
                target[x] = source[x] | 0xFF000000u;
        else
            std::memcpy(target, source, static_cast<size_t>(width) * sizeof(DWORD));
    }
    QV_GL_CHECK("LockRect (back buffer)");
}

} // namespace d3d8
} // namespace platform
