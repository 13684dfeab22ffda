// Device creation and teardown, reference counting, queries and resource creation.
#include "d3d8/device.h"

#include "d3d8/buffers.h"
#include "d3d8/direct3d.h"
#include "d3d8/gl_debug.h"
#include "d3d8/texture.h"
#include "win32/sdl_window.h"

#include <cstdio>

namespace platform {
namespace d3d8 {

namespace {

bool IsColorFormat(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 ||
           format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

bool IsDepthFormat(D3DFORMAT format) {
    return format == D3DFMT_D16 || format == D3DFMT_D16_LOCKABLE || format == D3DFMT_D24X8 ||
           format == D3DFMT_D24S8 || format == D3DFMT_D32;
}

const GLsizeiptr kUniformSlots = 512;
const GLsizeiptr kStreamBytes = 1 << 20;

} // namespace

HRESULT Device::Create(Direct3D* direct3D, HWND focusWindow, DWORD behaviorFlags,
                       const D3DPRESENT_PARAMETERS& requested, IDirect3DDevice8** device) {
    const DWORD processing =
        behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                         D3DCREATE_MIXED_VERTEXPROCESSING);
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS parameters = requested;
    HWND window = parameters.hDeviceWindow ? parameters.hDeviceWindow : focusWindow;
    SDL_Window* sdl = platform::SdlWindowOf(window);
    if (!sdl)
        return D3DERR_INVALIDCALL;
    if (parameters.Windowed) {
        if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0) {
            int w = 0, h = 0;
            SDL_GetWindowSize(sdl, &w, &h);
            if (parameters.BackBufferWidth == 0)
                parameters.BackBufferWidth = static_cast<UINT>(w);
            if (parameters.BackBufferHeight == 0)
                parameters.BackBufferHeight = static_cast<UINT>(h);
        }
        if (parameters.BackBufferFormat == D3DFMT_UNKNOWN)
            parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    const GlLimits& limits = ProbeGlLimits();
    if (!limits.available)
        return D3DERR_NOTAVAILABLE;
    if (!IsColorFormat(parameters.BackBufferFormat) || parameters.BackBufferWidth == 0 ||
        parameters.BackBufferHeight == 0 || parameters.BackBufferWidth > limits.maxTextureSize ||
        parameters.BackBufferHeight > limits.maxTextureSize || parameters.BackBufferCount > 1 ||
        (parameters.EnableAutoDepthStencil && !IsDepthFormat(parameters.AutoDepthStencilFormat)))
        return D3DERR_INVALIDCALL;
    if (parameters.MultiSampleType != D3DMULTISAMPLE_NONE &&
        FAILED(direct3D->CheckDeviceMultiSampleType(
            D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.BackBufferFormat, parameters.Windowed,
            parameters.MultiSampleType)))
        return D3DERR_INVALIDCALL;
    parameters.BackBufferCount = 1;
    parameters.hDeviceWindow = window;

    Device* created = new Device(direct3D, focusWindow, behaviorFlags, parameters);
    created->window_ = sdl;
    const HRESULT result = created->Initialise();
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    *device = created;
    return D3D_OK;
}

Device::Device(Direct3D* direct3D, HWND focusWindow, DWORD behaviorFlags,
               const D3DPRESENT_PARAMETERS& parameters)
    : direct3D_(direct3D), focusWindow_(focusWindow), behaviorFlags_(behaviorFlags),
      parameters_(parameters) {
    direct3D_->AddRef();
    ResetStateShadow();
}

void Device::ResetStateShadow() {
    SetDefaultState(state_, parameters_.BackBufferWidth, parameters_.BackBufferHeight,
                    parameters_.EnableAutoDepthStencil != FALSE,
                    (behaviorFlags_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0);
    dirty_ = kDirtyAll;
    dirtySamplers_ = 0xFF;
}

HRESULT Device::Initialise() {
    RequestCoreContext(0);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::fprintf(stderr, "d3d8: cannot create an OpenGL 3.3 core context: %s\n",
                     SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    SDL_GL_MakeCurrent(window_, context_);
    InstallGlDebugCallback();
    gl_.Reset();

    if (!parameters_.Windowed) {
        SDL_DisplayMode mode{};
        SDL_DisplayMode wanted{};
        wanted.w = static_cast<int>(parameters_.BackBufferWidth);
        wanted.h = static_cast<int>(parameters_.BackBufferHeight);
        wanted.refresh_rate = static_cast<int>(parameters_.FullScreen_RefreshRateInHz);
        if (!SDL_GetClosestDisplayMode(0, &wanted, &mode))
            SDL_GetDesktopDisplayMode(0, &mode);
        mode.w = wanted.w;
        mode.h = wanted.h;
        SDL_SetWindowSize(window_, wanted.w, wanted.h);
        if (SDL_SetWindowDisplayMode(window_, &mode) != 0 ||
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
            std::fprintf(stderr, "d3d8: cannot go full screen at %dx%d: %s\n", wanted.w, wanted.h,
                         SDL_GetError());
            return D3DERR_NOTAVAILABLE;
        }
        fullScreen_ = true;
        const UINT interval = parameters_.FullScreen_PresentationInterval;
        SDL_GL_SetSwapInterval(interval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0
                               : interval == D3DPRESENT_INTERVAL_TWO     ? 2
                                                                         : 1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }

    if (!CreateFramebuffers())
        return D3DERR_NOTAVAILABLE;

    glGenVertexArrays(1, &vertexArray_);
    gl_.BindVertexArray(vertexArray_);

    GLint alignment = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    const GLsizeiptr size = static_cast<GLsizeiptr>(sizeof(FfpUniforms));
    uniformStride_ = (size + alignment - 1) / alignment * alignment;
    uniformCapacity_ = uniformStride_ * kUniformSlots;
    uniformOffset_ = uniformCapacity_; // the first write orphans and starts at 0
    glGenBuffers(1, &uniformBuffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, uniformBuffer_);
    glBufferData(GL_UNIFORM_BUFFER, uniformCapacity_, nullptr, GL_STREAM_DRAW);

    streamCapacity_ = kStreamBytes;
    streamOffset_ = 0;
    glGenBuffers(1, &streamBuffer_);
    gl_.BindArrayBuffer(streamBuffer_);
    glBufferData(GL_ARRAY_BUFFER, streamCapacity_, nullptr, GL_STREAM_DRAW);

    glGenSamplers(kStages, samplers_);
    for (int stage = 0; stage < kStages; ++stage)
        gl_.BindSampler(stage, samplers_[stage]);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION); // flat shading takes the first vertex
    gl_.BindDrawFramebuffer(drawFramebuffer_);
    QV_GL_CHECK("CreateDevice");
    return D3D_OK;
}

bool Device::CreateFramebuffers() {
    const GLsizei width = static_cast<GLsizei>(parameters_.BackBufferWidth);
    const GLsizei height = static_cast<GLsizei>(parameters_.BackBufferHeight);
    samples_ = static_cast<GLsizei>(parameters_.MultiSampleType);
    GLenum color = GL_RGB8;
    switch (parameters_.BackBufferFormat) {
    case D3DFMT_A8R8G8B8:
        color = GL_RGBA8;
        break;
    case D3DFMT_R5G6B5:
        color = (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility"))
                    ? GL_RGB565
                    : GL_RGB8;
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        color = GL_RGB5_A1;
        break;
    default:
        break;
    }
    GLenum depth = GL_DEPTH_COMPONENT16;
    GLenum depthAttachment = GL_DEPTH_ATTACHMENT;
    switch (parameters_.AutoDepthStencilFormat) {
    case D3DFMT_D24X8:
    case D3DFMT_D32:
        depth = GL_DEPTH_COMPONENT24;
        break;
    case D3DFMT_D24S8:
        depth = GL_DEPTH24_STENCIL8;
        depthAttachment = GL_DEPTH_STENCIL_ATTACHMENT;
        break;
    default:
        break;
    }

    auto storage = [&](GLuint buffer, GLsizei samples, GLenum format) {
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    glGenFramebuffers(1, &drawFramebuffer_);
    glGenRenderbuffers(1, &colorBuffer_);
    storage(colorBuffer_, samples_, color);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    if (parameters_.EnableAutoDepthStencil) {
        glGenRenderbuffers(1, &depthBuffer_);
        storage(depthBuffer_, samples_, depth);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, depthBuffer_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "d3d8: the back buffer cannot be rendered to\n");
        return false;
    }
    if (samples_ > 0) {
        glGenFramebuffers(1, &resolveFramebuffer_);
        glGenRenderbuffers(1, &resolveColor_);
        storage(resolveColor_, 0, color);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolveColor_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
    } else {
        resolveFramebuffer_ = drawFramebuffer_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    gl_.Reset();
    return true;
}

void Device::DestroyGlObjects() {
    if (!context_)
        return;
    MakeCurrent();
    programs_.Clear();
    if (vertexArray_)
        glDeleteVertexArrays(1, &vertexArray_);
    if (uniformBuffer_)
        glDeleteBuffers(1, &uniformBuffer_);
    if (streamBuffer_)
        glDeleteBuffers(1, &streamBuffer_);
    if (samplers_[0])
        glDeleteSamplers(kStages, samplers_);
    if (resolveFramebuffer_ && resolveFramebuffer_ != drawFramebuffer_)
        glDeleteFramebuffers(1, &resolveFramebuffer_);
    if (resolveColor_)
        glDeleteRenderbuffers(1, &resolveColor_);
    if (drawFramebuffer_)
        glDeleteFramebuffers(1, &drawFramebuffer_);
    if (colorBuffer_)
        glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_)
        glDeleteRenderbuffers(1, &depthBuffer_);
    QV_GL_CHECK("Release");
}

Device::~Device() {
    DestroyGlObjects();
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    if (fullScreen_)
        SDL_SetWindowFullscreen(window_, 0);
    direct3D_->Release();
}

void Device::MakeCurrent() {
    if (context_ && SDL_GL_GetCurrentContext() != context_)
        SDL_GL_MakeCurrent(window_, context_);
}

HRESULT Device::QueryInterface(REFIID, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Device::AddRef() {
    return ++references_;
}

ULONG Device::Release() {
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT Device::TestCooperativeLevel() {
    return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D8** direct3D) {
    if (!direct3D)
        return D3DERR_INVALIDCALL;
    direct3D_->AddRef();
    *direct3D = direct3D_;
    return D3D_OK;
}

const D3DCAPS8& Device::caps() const {
    static const D3DCAPS8 caps = MakeCaps(ProbeGlLimits());
    return caps;
}

HRESULT Device::GetDeviceCaps(D3DCAPS8* caps) {
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = this->caps();
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(D3DDISPLAYMODE* mode) {
    if (!mode)
        return D3DERR_INVALIDCALL;
    if (fullScreen_) {
        mode->Width = parameters_.BackBufferWidth;
        mode->Height = parameters_.BackBufferHeight;
        mode->RefreshRate = parameters_.FullScreen_RefreshRateInHz;
        mode->Format = parameters_.BackBufferFormat == D3DFMT_A8R8G8B8
                           ? D3DFMT_X8R8G8B8
                           : parameters_.BackBufferFormat;
        return D3D_OK;
    }
    return direct3D_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode);
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    if (!parameters)
        return D3DERR_INVALIDCALL;
    parameters->AdapterOrdinal = D3DADAPTER_DEFAULT;
    parameters->DeviceType = D3DDEVTYPE_HAL;
    parameters->hFocusWindow = focusWindow_;
    parameters->BehaviorFlags = behaviorFlags_;
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture8** texture) {
    if (!texture)
        return D3DERR_INVALIDCALL;
    HRESULT result = D3D_OK;
    *texture = Texture::Create(this, width, height, levels, usage, format, pool, &result);
    return result;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer8** vertexBuffer) {
    if (!vertexBuffer)
        return D3DERR_INVALIDCALL;
    HRESULT result = D3D_OK;
    *vertexBuffer = VertexBuffer::Create(this, length, usage, fvf, pool, &result);
    return result;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer8** indexBuffer) {
    if (!indexBuffer)
        return D3DERR_INVALIDCALL;
    HRESULT result = D3D_OK;
    *indexBuffer = IndexBuffer::Create(this, length, usage, format, pool, &result);
    return result;
}

void Device::Forget(const void* resource) {
    auto forgetIn = [&](DeviceState& state, bool live) {
        for (int stage = 0; stage < kStages; ++stage)
            if (state.texture[stage] == resource) {
                state.texture[stage] = nullptr;
                if (live)
                    dirty_ |= kDirtyKey;
            }
        if (state.stream == resource) {
            state.stream = nullptr;
            if (live)
                dirty_ |= kDirtyLayout;
        }
        if (state.indices == resource)
            state.indices = nullptr;
    };
    forgetIn(state_, true);
    if (recording_)
        forgetIn(recording_->values, false);
    for (auto& block : blocks_)
        if (block)
            forgetIn(block->values, false);
    layoutBuffer_ = 0;
    layoutOffset_ = -1;
}

} // namespace d3d8
} // namespace platform
