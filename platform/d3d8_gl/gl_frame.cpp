// The GL frame: Clear, Present (resolve and draw into the window) and the read-back of the
// back buffer.
#include "d3d8_gl/gl_backend.h"
#include "d3d8_gl/gl_debug.h"

#include <algorithm>

namespace platform {
namespace d3d8 {

void GlBackend::Clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil, const D3DRECT& rect) {
    MakeCurrent();
    gl_.BindDrawFramebuffer(drawFramebuffer_);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                     (color & 0xFF) / 255.0f, ((color >> 24) & 0xFF) / 255.0f);
        gl_.ColorMask(0xF); // Clear ignores the write mask
        pending_ |= kDirtyBlend;
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(std::min(1.0f, std::max(0.0f, z)));
        gl_.DepthMask(true);
        pending_ |= kDirtyDepth;
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    gl_.Scissor(true, rect.x1, rect.y1, rect.x2 - rect.x1, rect.y2 - rect.y1);
    glClear(mask);
    gl_.Scissor(false, 0, 0, 0, 0);
    QV_GL_CHECK("Clear");
}

void GlBackend::Present(const RECT* sourceRect, const RECT* destRect) {
    MakeCurrent();
    const GLint width = static_cast<GLint>(parameters_.BackBufferWidth);
    const GLint height = static_cast<GLint>(parameters_.BackBufferHeight);
    gl_.Enable(GL_SCISSOR_TEST, false);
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
    if (destRect) {
        left = destRect->left;
        right = destRect->right;
        top = destRect->top;
        bottom = destRect->bottom;
    }
    gl_.BindReadFramebuffer(resolveFramebuffer_);
    gl_.BindDrawFramebuffer(0);
    if (sx0 < sx1 && sy0 < sy1 && left < right && top < bottom) {
        const bool sameSize = (sx1 - sx0) == (right - left) && (sy1 - sy0) == (bottom - top);
        glBlitFramebuffer(sx0, sy0, sx1, sy1, left, windowHeight - top, right,
                          windowHeight - bottom, GL_COLOR_BUFFER_BIT,
                          sameSize ? GL_NEAREST : GL_LINEAR);
    }
    SDL_GL_SwapWindow(window_);
    gl_.BindDrawFramebuffer(drawFramebuffer_);
    QV_GL_CHECK("Present");
}

void GlBackend::ReadBackBuffer(DWORD* pixels) {
    MakeCurrent();
    const GLint width = static_cast<GLint>(parameters_.BackBufferWidth);
    const GLint height = static_cast<GLint>(parameters_.BackBufferHeight);
    gl_.Enable(GL_SCISSOR_TEST, false);
    if (samples_ > 0) {
        gl_.BindReadFramebuffer(drawFramebuffer_);
        gl_.BindDrawFramebuffer(resolveFramebuffer_);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        gl_.BindDrawFramebuffer(drawFramebuffer_);
    }
    gl_.BindReadFramebuffer(resolveFramebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    QV_GL_CHECK("LockRect (back buffer)");
}

} // namespace d3d8
} // namespace platform
