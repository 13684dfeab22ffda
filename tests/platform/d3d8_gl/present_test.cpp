// Presenting: the frame reaches the window in one pass. Where the window's framebuffer holds
// the back buffer, the device draws straight into it, turned over by the projection and
// scaled by the viewport; the window's pixels are read back from the X server after Present.
// A back buffer that asks to be lockable is drawn offscreen and copied.
#include "support/present_parameters.h"
#include "support/test_device.h"

#include "d3d8_gl/gl_debug.h"
#include "d3d8_gl/gl_profile.h"
#include "win32/sdl_window.h"

#include <dlfcn.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

// Last: Xlib's macros (None, Bool, ...) would clash with what comes before.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A borderless window of one size and a device whose back buffer has another.
class Presenter {
  public:
    bool Create(int windowWidth, int windowHeight, UINT width, UINT height, DWORD flags,
                D3DFORMAT depthFormat = D3DFMT_D16) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "QuorvanePresentTest";
        RegisterClassA(&windowClass);
        window =
            CreateWindowExA(0, "QuorvanePresentTest", "present test", WS_POPUP, 0, 0, windowWidth,
                            windowHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (!window)
            return false;
        ShowWindow(window, SW_SHOW);
        direct3D = Direct3DCreate8(D3D_SDK_VERSION);
        if (!direct3D)
            return false;
        D3DPRESENT_PARAMETERS p =
            testsupport::WindowedPresent(width, height).Depth(depthFormat).Flags(flags);
        return SUCCEEDED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                                D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device));
    }
    ~Presenter() {
        if (device)
            device->Release();
        if (direct3D)
            direct3D->Release();
        if (window)
            DestroyWindow(window);
    }

    // The window after Present as the X server shows it, 0xRRGGBB rows top first; empty when
    // it cannot be read. Xlib is looked up at run time, as the platform layer does.
    std::vector<uint32_t> WindowPixels(int width, int height) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!x11 || !SDL_GetWindowWMInfo(platform::SdlWindowOf(window), &info) ||
            info.subsystem != SDL_SYSWM_X11)
            return {};
        auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
        auto getImage =
            reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned,
                                         unsigned long, int)>(dlsym(x11, "XGetImage"));
        if (!sync || !getImage)
            return {};
        sync(info.info.x11.display, False);
        XImage* image = getImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(width),
                                 unsigned(height), AllPlanes, ZPixmap);
        if (!image)
            return {};
        std::vector<uint32_t> rows(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                rows[size_t(y) * width + x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
        XDestroyImage(image);
        return rows;
    }

    HWND window = nullptr;
    IDirect3D8* direct3D = nullptr;
    IDirect3DDevice8* device = nullptr;
};

// Blue everywhere, a red quad over the back buffer's top-left quarter and a green one over its
// bottom-right quarter, wound clockwise and so kept by the default culling.
void DrawFrame(IDirect3DDevice8* device, float width, float height) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    auto quad = [&](float x0, float y0, float x1, float y1, D3DCOLOR color) {
        const Vertex v[4] = {{x0 - 0.5f, y0 - 0.5f, 0.5f, 1, color},
                             {x1 - 0.5f, y0 - 0.5f, 0.5f, 1, color},
                             {x1 - 0.5f, y1 - 0.5f, 0.5f, 1, color},
                             {x0 - 0.5f, y1 - 0.5f, 0.5f, 1, color}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(Vertex));
    };
    quad(0, 0, width / 2, height / 2, 0xFFFF0000);
    quad(width / 2, height / 2, width, height, 0xFF00FF00);
    device->EndScene();
}

TEST(Present, MapsTheBackBufferOntoTheWholeClientArea) {
    // Sizes equal and different, drawn into the window and (lockable) offscreen: the quarters
    // land on the window's quarters; pixels next to a quarter's edge may blend when scaled.
    const struct {
        int windowWidth, windowHeight;
        UINT width, height;
        DWORD flags;
        const char* what;
    } cases[] = {
        {64, 48, 64, 48, 0, "same size, into the window"},
        {96, 80, 64, 48, 0, "larger window, into the window"},
        {50, 40, 64, 48, 0, "smaller window, into the window"},
        {96, 80, 64, 48, D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, "larger window, offscreen"},
    };
    for (const auto& c : cases) {
        platform::d3d8_gl::ResetGlErrorCount();
        Presenter p;
        ASSERT_TRUE(p.Create(c.windowWidth, c.windowHeight, c.width, c.height, c.flags)) << c.what;
        // Twice, so that the second frame runs on whatever the first one settled.
        for (int frame = 0; frame < 2; ++frame) {
            DrawFrame(p.device, float(c.width), float(c.height));
            ASSERT_EQ(p.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
        const int w = c.windowWidth, h = c.windowHeight;
        const std::vector<uint32_t> shot = p.WindowPixels(w, h);
        ASSERT_EQ(shot.size(), size_t(w) * h) << "the window cannot be read: " << c.what;
        const int cx = w / 2, cy = h / 2;
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (std::abs(x - cx) <= 1 || std::abs(y - cy) <= 1)
                    continue; // the quarters' edges, where a stretch may blend
                const bool left = x < cx, top = y < cy;
                const uint32_t expected = (left && top)     ? 0xFF0000u
                                          : (!left && !top) ? 0x00FF00u
                                                            : 0x0000FFu;
                wrong += shot[size_t(y) * w + x] != expected;
            }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_EQ(platform::d3d8_gl::GlErrorCount(), 0u) << c.what;
    }
}

} // namespace

namespace {

struct TexturedVertex {
    float x, y, z, rhw;
    float u, v;
};

// A 64x64 texture whose first level is red and every smaller level green.
IDirect3DTexture8* LevelColouredTexture(IDirect3DDevice8* device) {
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(device->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)))
        return nullptr;
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc;
        D3DLOCKED_RECT locked;
        texture->GetLevelDesc(level, &desc);
        if (FAILED(texture->LockRect(level, &locked, nullptr, 0)))
            continue;
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                static_cast<uint32_t*>(locked.pBits)[y * (locked.Pitch / 4) + x] =
                    level == 0 ? 0xFFFF0000u : 0xFF00FF00u;
        texture->UnlockRect(level);
    }
    return texture;
}

} // namespace

// The window's pixels after two frames of a quad over the whole back buffer (64x48) that shows
// the texture at quadScale pixels per texel, trilinearly filtered. Empty if unreadable.
std::vector<uint32_t> DrawLevels(int windowWidth, int windowHeight, float quadScale) {
    Presenter p;
    if (!p.Create(windowWidth, windowHeight, 64, 48, 0))
        return {};
    IDirect3DTexture8* texture = LevelColouredTexture(p.device);
    if (!texture)
        return {};
    IDirect3DDevice8* d = p.device;
    const float u1 = 64.0f / quadScale / 64.0f, v1 = 48.0f / quadScale / 64.0f;
    const TexturedVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0},
                                    {63.5f, -0.5f, 0.5f, 1, u1, 0},
                                    {63.5f, 47.5f, 0.5f, 1, u1, v1},
                                    {-0.5f, 47.5f, 0.5f, 1, 0, v1}};
    for (int frame = 0; frame < 2; ++frame) {
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
        d->BeginScene();
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->SetTexture(0, texture);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
        d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1);
        d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(TexturedVertex));
        d->EndScene();
        d->Present(nullptr, nullptr, nullptr, nullptr);
    }
    texture->Release();
    return p.WindowPixels(windowWidth, windowHeight);
}

TEST(Present, ScaledWindowSamplesTheLevelsOfTheBackBuffer) {
    // Drawn straight into a window of another size, a texture's footprint is scaled with the
    // window, but the levels sampled stay those of the back buffer: each pixel shows the mix
    // of red and green that the same quad shows in a window of the back buffer's size, and a
    // quad one texel per pixel only the first level (magnified).
    const float scales[] = {1.0f, 0.8f, 0.7071f, 0.6f};
    const int windows[][2] = {{60, 45}, {96, 72}, {80, 48}};
    for (float scale : scales) {
        const std::vector<uint32_t> reference = DrawLevels(64, 48, scale);
        ASSERT_EQ(reference.size(), 64u * 48) << "the window cannot be read";
        const int expectedGreen = int(reference[24 * 64 + 32] >> 8) & 0xFF;
        if (scale == 1.0f) {
            EXPECT_EQ(reference[24 * 64 + 32], 0xFF0000u) << "one texel per pixel";
        }
        for (const auto& size : windows) {
            const int w = size[0], h = size[1];
            platform::d3d8_gl::ResetGlErrorCount();
            const std::vector<uint32_t> shot = DrawLevels(w, h, scale);
            ASSERT_EQ(shot.size(), size_t(w) * h) << "the window cannot be read";
            // Without the correction a level of detail that is the window's own is off by
            // up to half the range here.
            int wrong = 0, worst = 0;
            for (uint32_t pixel : shot) {
                const int g = int(pixel >> 8) & 0xFF, r = int(pixel >> 16) & 0xFF;
                const int off = std::max(std::abs(g - expectedGreen), std::abs(r + g - 255));
                worst = std::max(worst, off);
                wrong += off > 8; // a level of detail computed as closely as filtering does
            }
            EXPECT_EQ(wrong, 0) << w << "x" << h << " window, " << scale
                                << " pixels per texel: green " << expectedGreen
                                << " in the back buffer's size, off by up to " << worst;
            EXPECT_EQ(platform::d3d8_gl::GlErrorCount(), 0u);
        }
    }
}

namespace {

// Bits of the window framebuffer's attachment (0 where it has none).
int WindowBits(GLenum attachment, GLenum property) {
    GLint type = GL_NONE, value = 0;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, property, &value);
    return value;
}

} // namespace

// Drawn into the window, the back buffer's depth is the window's: the bits of its format and
// stencil only where the format has some. Drawn offscreen, it brings its own.
TEST(Present, TheWindowHoldsTheDepthOfTheBackBuffersFormat) {
    // Over EGL the window's framebuffer configuration is fixed when its surface is made, with
    // the window, before any device asks: the device then draws offscreen where it does not fit.
    if (!platform::d3d8_gl::ActiveGlProfile().core)
        GTEST_SKIP() << "an OpenGL ES window's depth is chosen with the window";
    const struct {
        D3DFORMAT format;
        DWORD flags;
        int depth, stencil;
    } cases[] = {
        {D3DFMT_D16, 0, 16, 0},
        {D3DFMT_D24X8, 0, 24, 0},
        {D3DFMT_D24S8, 0, 24, 8},
        {D3DFMT_D32, 0, 24, 0},
        {D3DFMT_D16, D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, 0, 0},
    };
    for (const auto& c : cases) {
        Presenter p;
        ASSERT_TRUE(p.Create(64, 48, 64, 48, c.flags, c.format)) << c.format;
        EXPECT_EQ(WindowBits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE), c.depth)
            << "format " << c.format << ", flags " << c.flags;
        EXPECT_EQ(WindowBits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE), c.stencil)
            << "format " << c.format << ", flags " << c.flags;
        // The nearer of two quads stays, whichever buffer holds the depth.
        const Vertex near[4] = {{-0.5f, -0.5f, 0.25f, 1.0f, 0xFFFF0000},
                                {63.5f, -0.5f, 0.25f, 1.0f, 0xFFFF0000},
                                {63.5f, 47.5f, 0.25f, 1.0f, 0xFFFF0000},
                                {-0.5f, 47.5f, 0.25f, 1.0f, 0xFFFF0000}};
        Vertex far[4];
        for (int i = 0; i < 4; ++i) {
            far[i] = near[i];
            far[i].z = 0.75f;
            far[i].color = 0xFF00FF00;
        }
        IDirect3DDevice8* d = p.device;
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        for (int frame = 0; frame < 2; ++frame) { // the second on what the first settled
            d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            d->BeginScene();
            d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, near, sizeof(Vertex));
            d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, far, sizeof(Vertex));
            d->EndScene();
            ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
        const std::vector<uint32_t> shot = p.WindowPixels(64, 48);
        ASSERT_EQ(shot.size(), 64u * 48) << "the window cannot be read";
        EXPECT_EQ(shot[24 * 64 + 32], 0xFF0000u) << "format " << c.format << ", flags " << c.flags;
    }
}
