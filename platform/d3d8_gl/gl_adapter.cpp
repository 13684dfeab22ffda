#include "d3d8_gl/gl_adapter.h"

#include "d3d8/direct3d.h"

#include "d3d8_gl/gl_backend.h"
#include "d3d8_gl/gl_profile.h"
#include "d3d8_gl/glx_context.h"
#include "d3d8_gl/probe_window.h"
#include "win32/host_memory.h"
#include "win32/sdl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

namespace platform {
namespace d3d8_gl {

namespace {

bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "d3d8: no display: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

// Kept from the probe for the first backend, which would make one just like it: a context
// fewer, with its share of the driver's memory and threads. It is made for the depth buffer
// devices ask for most, D16 without stencil.
SDL_GLContext probeContext = nullptr;
const int kProbeDepthBits = 16;

} // namespace

SDL_GLContext TakeProbeContext(int samples, int depthBits, int stencilBits) {
    SDL_GLContext context = probeContext;
    probeContext = nullptr;
    if (context && (samples != 0 || depthBits != kProbeDepthBits || stencilBits != 0)) {
        SDL_GL_DeleteContext(context); // its framebuffer configuration is another
        context = nullptr;
    }
    return context;
}

void RequestGlContext(int samples, int depthBits, int stencilBits) {
    const GlProfile& profile = ActiveGlProfile();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, profile.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, profile.minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        profile.core ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_ES);
#ifdef QUORVANE_GL_CHECKS
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencilBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

const AdapterLimits& GlAdapter::Limits() {
    static AdapterLimits limits{};
    static bool probed = false;
    if (probed)
        return limits;
    probed = true;
    if (!EnsureVideo())
        return limits;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    RequestGlContext(0, kProbeDepthBits, 0);
    SDL_Window* window = OpenProbeWindow();
    if (!window) {
        std::fprintf(stderr, "d3d8: cannot probe OpenGL: %s\n", SDL_GetError());
        return limits;
    }
    SDL_GLContext context = CreateExactGlxContext(window, kProbeDepthBits, 0);
    if (context)
        SDL_GL_MakeCurrent(window, context);
    else
        context = SDL_GL_CreateContext(window);
    if (context) {
        GLint value = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        limits.maxTextureSize = static_cast<DWORD>(value);
        glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &value);
        limits.textureUnits = static_cast<DWORD>(value > 8 ? 8 : value);
        glGetIntegerv(GL_MAX_SAMPLES, &value);
        limits.maxSamples = static_cast<DWORD>(value);
        limits.memoryBytes = HostMemoryBytes(); // the driver's memory is the machine's
        limits.solidFillOnly = !ActiveGlProfile().polygonModes;
        limits.edgeForBorder = !ActiveGlProfile().borderClamp;
        limits.available = true;
        SDL_GL_MakeCurrent(window, nullptr);
        probeContext = context;
    } else {
        std::fprintf(stderr, "d3d8: no %s context: %s\n", ActiveGlProfile().name, SDL_GetError());
    }
    CloseProbeWindow(window);
    if (previousContext)
        SDL_GL_MakeCurrent(previousWindow, previousContext);
    return limits;
}

HRESULT GlAdapter::DisplayMode(D3DDISPLAYMODE* mode) {
    if (!EnsureVideo())
        return D3DERR_INVALIDCALL;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        return D3DERR_NOTAVAILABLE;
    mode->Width = static_cast<UINT>(desktop.w);
    mode->Height = static_cast<UINT>(desktop.h);
    mode->RefreshRate = static_cast<UINT>(desktop.refresh_rate);
    mode->Format = SDL_BITSPERPIXEL(desktop.format) >= 24 ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    return D3D_OK;
}

bool GlAdapter::WindowSize(HWND window, UINT* width, UINT* height) {
    SDL_Window* sdl = SdlWindowOf(window);
    if (!sdl)
        return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    *width = static_cast<UINT>(w);
    *height = static_cast<UINT>(h);
    return true;
}

HRESULT GlAdapter::CreateBackend(HWND window, const D3DPRESENT_PARAMETERS& parameters,
                                 std::unique_ptr<Backend>* backend) {
    SDL_Window* sdl = SdlWindowOf(window);
    if (!sdl)
        return D3DERR_INVALIDCALL;
    HRESULT result = D3D_OK;
    *backend = GlBackend::Create(sdl, parameters, &result);
    return result;
}

} // namespace d3d8_gl
} // namespace platform

// The program's Direct3D draws with OpenGL.
IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    static platform::d3d8_gl::GlAdapter adapter;
    return platform::d3d8::CreateDirect3D(sdkVersion, adapter);
}
