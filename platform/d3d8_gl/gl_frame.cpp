// The GL frame: Clear, Present (into the window, either already drawn there or copied from the
// offscreen back buffer in one pass) and the read-back of the back buffer.
#include "d3d8_gl/gl_backend.h"
#include "d3d8_gl/gl_debug.h"
#include "d3d8_gl/gl_profile.h"
#include "d3d8_gl/host_frame.h"
#include "d3d8_gl/texel_order.h"
#include "d3d8_gl/visible_quad.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace d3d8_gl {

void GlBackend::PlaceBackBuffer() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    if (width <= 0 || height <= 0) // minimised or not shown yet: keep the last place
        return;
    if (width == windowWidth_ && height == windowHeight_ && place_.width > 0)
        return;
    windowWidth_ = width;
    windowHeight_ = height;
    place_ = FitBackBuffer(parameters_.BackBufferWidth, parameters_.BackBufferHeight, width, height,
                           fullScreen_);
    pending_ |= kDirtyViewport;
    UpdateWindowLodBias();
}

void GlBackend::UpdateWindowLodBias() {
    // Drawn into the window, a texture's footprint on screen is the back buffer's scaled by the
    // window; the level of detail moves by the logarithm of that scale. Taking it back out
    // selects the levels (and the magnification filter) the back buffer itself would have.
    float bias = 0.0f;
    if (direct_ && place_.width > 0 && place_.height > 0) {
        const double sx = double(place_.width) / parameters_.BackBufferWidth;
        const double sy = double(place_.height) / parameters_.BackBufferHeight;
        bias = static_cast<float>(std::log2(std::min(sx, sy)));
    }
    if (bias != 0.0f && !ActiveGlProfile().lodBias) {
        // Without a sampler's bias to take it back out, a scaled window is not drawn into:
        // the back buffer is drawn at its own size and scaled as it is shown.
        LeaveWindowFramebuffer();
        return;
    }
    if (bias == windowLodBias_)
        return;
    windowLodBias_ = bias;
    pending_ |= kDirtySamplers;
    pendingSamplers_ = 0xFF;
}

void GlBackend::MapRect(LONG x1, LONG y1, LONG x2, LONG y2, GLint out[4], bool outward) const {
    if (!direct_) { // the offscreen back buffer: its own pixels, rows top first
        out[0] = x1;
        out[1] = y1;
        out[2] = x2 - x1;
        out[3] = y2 - y1;
        return;
    }
    const double sx = double(place_.width) / parameters_.BackBufferWidth;
    const double sy = double(place_.height) / parameters_.BackBufferHeight;
    // Outward: the low edges down, the high edges up, and a window pixel to spare on each.
    auto low = [outward](double at) {
        return static_cast<GLint>(outward ? std::floor(at) - 1.0 : std::lround(at));
    };
    auto high = [outward](double at) {
        return static_cast<GLint>(outward ? std::ceil(at) + 1.0 : std::lround(at));
    };
    const GLint left = place_.x + low(x1 * sx);
    const GLint right = place_.x + high(x2 * sx);
    const GLint top = place_.y + low(y1 * sy);
    const GLint bottom = place_.y + high(y2 * sy);
    out[0] = left;
    out[1] = windowHeight_ - bottom;
    out[2] = right - left;
    out[3] = bottom - top;
}

void GlBackend::ApplyClip(const DrawCall& call, const DeviceState& state) {
    const TextureId texture = call.textures[0];
    const TextureTexels* texels =
        texture != 0 && texture < texels_.size() ? &texels_[texture] : nullptr;
    RECT r;
    if (!call.userVertices || !FindVisibleQuadRect(state, texels, call.type, call.count,
                                                   call.userVertices, call.stride, &r)) {
        gl_.Enable(GL_SCISSOR_TEST, false);
        return;
    }
    if (r.right <= r.left || r.bottom <= r.top) {
        gl_.Scissor(true, 0, 0, 0, 0);
        return;
    }
    GLint box[4];
    MapRect(r.left, r.top, r.right, r.bottom, box, true);
    gl_.Scissor(true, box[0], box[1], box[2], box[3]);
}

void GlBackend::ClearBars() {
    if (place_.width == windowWidth_ && place_.height == windowHeight_)
        return;
    gl_.BindDrawFramebuffer(0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl_.ColorMask(0xF);
    pending_ |= kDirtyBlend;
    const int right = place_.x + place_.width, bottom = place_.y + place_.height;
    const int bars[4][4] = {
        {0, 0, windowWidth_, place_.y},                         // above
        {0, bottom, windowWidth_, windowHeight_ - bottom},      // below
        {0, place_.y, place_.x, place_.height},                 // left
        {right, place_.y, windowWidth_ - right, place_.height}, // right
    };
    for (const auto& bar : bars) {
        if (bar[2] <= 0 || bar[3] <= 0)
            continue;
        gl_.Scissor(true, bar[0], windowHeight_ - bar[1] - bar[3], bar[2], bar[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    gl_.Scissor(false, 0, 0, 0, 0);
}

bool GlBackend::LeaveWindowFramebuffer() {
    if (!direct_)
        return true;
    if (!CreateFramebuffers())
        return false;
    // What the frame holds so far comes along, turned over and scaled back; its depth does not.
    gl_.Enable(GL_SCISSOR_TEST, false);
    gl_.BindReadFramebuffer(0);
    gl_.BindDrawFramebuffer(drawFramebuffer_);
    const GLint width = static_cast<GLint>(parameters_.BackBufferWidth);
    const GLint height = static_cast<GLint>(parameters_.BackBufferHeight);
    const GLint top = windowHeight_ - place_.y, bottom = top - place_.height;
    glBlitFramebuffer(place_.x, top, place_.x + place_.width, bottom, 0, 0, width, height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    direct_ = false;
    pending_ |= kDirtyViewport | kDirtyRaster | kDirtyDepth;
    UpdateWindowLodBias();
    QV_GL_CHECK("LeaveWindowFramebuffer");
    return true;
}

void GlBackend::Clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil, const D3DRECT& rect) {
    if (unseen_)
        return;
    MakeCurrent();
    gl_.BindDrawFramebuffer(target_);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                     (color & 0xFF) / 255.0f, ((color >> 24) & 0xFF) / 255.0f);
        gl_.ColorMask(0xF); // Clear ignores the write mask
        pending_ |= kDirtyBlend;
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        const float depth = std::min(1.0f, std::max(0.0f, z));
        if (ActiveGlProfile().core)
            glClearDepth(depth);
        else
            glClearDepthf(depth);
        gl_.DepthMask(true);
        pending_ |= kDirtyDepth;
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    } else if ((flags & D3DCLEAR_ZBUFFER) && parameters_.AutoDepthStencilFormat != D3DFMT_D24S8 &&
               parameters_.AutoDepthStencilFormat != D3DFMT_D15S1 &&
               parameters_.AutoDepthStencilFormat != D3DFMT_D24X4S4) {
        // The window's depth buffer carries stencil bits that a format without stencil never
        // reads: clearing them with the depth writes whole words, not depth beside stencil.
        glClearStencil(0);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    GLint box[4];
    MapRect(rect.x1, rect.y1, rect.x2, rect.y2, box);
    if (box[2] > 0 && box[3] > 0) {
        gl_.Scissor(true, box[0], box[1], box[2], box[3]);
        glClear(mask);
    }
    gl_.Scissor(false, 0, 0, 0, 0);
    QV_GL_CHECK("Clear");
}

bool GlBackend::WaitWhileUnseen() {
    const bool skipped = unseen_;
    unseen_ = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
    if (!unseen_) {
        // The frame after the window came back was not drawn: the next one is.
        return skipped;
    }
    // Nobody can see the window: the frames that follow are not drawn, and the program sleeps
    // until its next 30 Hz input read instead of spinning through frames (the swap of a hidden
    // window returns at once). The wakes keep their pace, whatever a frame costs.
    const Uint32 now = SDL_GetTicks();
    if (!skipped || static_cast<Sint32>(now - nextWake_) >= kUnseenPeriodMs)
        nextWake_ = now;
    nextWake_ += kUnseenPeriodMs;
    const Sint32 left = static_cast<Sint32>(nextWake_ - SDL_GetTicks());
    if (left > 0)
        SDL_Delay(static_cast<Uint32>(left));
    return true;
}

void GlBackend::Present(const RECT* sourceRect, const RECT* destRect) {
    if (softwareRasteriser_ && spareCores_.Update())
        flushPlan_.SetSpareCores(spareCores_.Spare());
    flushPlan_.EndFrame();
    if (WaitWhileUnseen())
        return;
    MakeCurrent();
    gl_.Enable(GL_SCISSOR_TEST, false);
    if (direct_) {
        // The frame is in the window already. Rectangles need a copy: later frames go offscreen.
        ClearBars();
        SDL_GL_SwapWindow(window_);
        HandFrameToHost();
        if (sourceRect || destRect)
            LeaveWindowFramebuffer();
        PlaceBackBuffer();
        QV_GL_CHECK("Present");
        return;
    }
    const GLint width = static_cast<GLint>(parameters_.BackBufferWidth);
    const GLint height = static_cast<GLint>(parameters_.BackBufferHeight);
    // The back buffer is stored top row first (its rows in GL order are Direct3D's rows), so
    // the copy into the bottom-up window turns it over.
    GLint sx0 = 0, sy0 = 0, sx1 = width, sy1 = height;
    if (sourceRect) {
        sx0 = std::max<GLint>(0, sourceRect->left);
        sx1 = std::min<GLint>(width, sourceRect->right);
        sy0 = std::max<GLint>(0, sourceRect->top);
        sy1 = std::min<GLint>(height, sourceRect->bottom);
    }
    GLint left = place_.x, right = place_.x + place_.width, top = place_.y,
          bottom = place_.y + place_.height;
    if (destRect) {
        left = destRect->left;
        right = destRect->right;
        top = destRect->top;
        bottom = destRect->bottom;
    } else {
        ClearBars();
    }
    GLuint source = drawFramebuffer_;
    const bool sameSize = (sx1 - sx0) == (right - left) && (sy1 - sy0) == (bottom - top);
    if (samples_ > 0) {
        // A multisampled source copies only onto the same bounds, never turned: resolve first.
        gl_.BindReadFramebuffer(drawFramebuffer_);
        gl_.BindDrawFramebuffer(resolveFramebuffer_);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        source = resolveFramebuffer_;
    }
    gl_.BindReadFramebuffer(source);
    gl_.BindDrawFramebuffer(0);
    if (sx0 < sx1 && sy0 < sy1 && left < right && top < bottom)
        glBlitFramebuffer(sx0, sy0, sx1, sy1, left, windowHeight_ - top, right,
                          windowHeight_ - bottom, GL_COLOR_BUFFER_BIT,
                          sameSize ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window_);
    HandFrameToHost();
    gl_.BindDrawFramebuffer(target_);
    PlaceBackBuffer();
    QV_GL_CHECK("Present");
}

// Without BGRA, the pixels are read as R, G, B, A and turned into the back buffer's order.
void GlBackend::ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, DWORD* pixels) {
    if (ActiveGlProfile().bgra) {
        glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    RgbaToBgra(reinterpret_cast<uint8_t*>(pixels), size_t(width) * size_t(height));
}

void GlBackend::ReadBackBuffer(DWORD* pixels) {
    MakeCurrent();
    flushPlan_.HandedOver(); // the read waits for everything drawn so far
    const GLint width = static_cast<GLint>(parameters_.BackBufferWidth);
    const GLint height = static_cast<GLint>(parameters_.BackBufferHeight);
    gl_.Enable(GL_SCISSOR_TEST, false);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (direct_ && place_.x == 0 && place_.y == 0 && place_.width == width &&
        place_.height == height) {
        // The window holds the back buffer pixel for pixel, bottom row first.
        gl_.BindReadFramebuffer(0);
        glReadBuffer(GL_BACK);
        ReadPixels(0, windowHeight_ - height, width, height, pixels);
        for (GLint row = 0; row < height / 2; ++row)
            std::swap_ranges(pixels + size_t(row) * width, pixels + size_t(row + 1) * width,
                             pixels + size_t(height - 1 - row) * width);
        QV_GL_CHECK("LockRect (back buffer)");
        return;
    }
    if (!LeaveWindowFramebuffer())
        return;
    if (samples_ > 0) {
        gl_.BindReadFramebuffer(drawFramebuffer_);
        gl_.BindDrawFramebuffer(resolveFramebuffer_);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        gl_.BindDrawFramebuffer(drawFramebuffer_);
    }
    gl_.BindReadFramebuffer(resolveFramebuffer_);
    ReadPixels(0, 0, width, height, pixels);
    QV_GL_CHECK("LockRect (back buffer)");
}

} // namespace d3d8_gl
} // namespace platform
