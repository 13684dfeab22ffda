// The GL backend's life: the context, full screen, the back buffer's framebuffers and the
// objects every draw shares.
#include "d3d8_gl/gl_backend.h"

#include "d3d8_gl/gl_adapter.h"
#include "d3d8_gl/gl_debug.h"
#include "d3d8_gl/gl_profile.h"
#include "d3d8_gl/gl_warm_up.h"
#include "d3d8_gl/glx_context.h"
#include "d3d8_gl/shader_gen.h"

#include <cstdlib>
#include <cstring>
#include <cstdio>

namespace platform {
namespace d3d8_gl {

namespace {

// Uniform blocks the buffer holds before it wraps; UpdateUniforms uses one per call, so a full
// pass covers 512 uniform changes.
const GLsizeiptr kUniformSlots = 512;
// The starting size, 1,048,576 bytes; StreamUpload doubles it when a single upload is larger.
const GLsizeiptr kStreamBytes = 1 << 20;

struct DepthBits {
    int depth = 0;
    int stencil = 0;
};

// The bits the device's own depth buffer format holds (none without one).
DepthBits AutoDepthBits(const D3DPRESENT_PARAMETERS& parameters) {
    DepthBits bits;
    if (!parameters.EnableAutoDepthStencil)
        return bits;
    bits.depth = 16;
    switch (parameters.AutoDepthStencilFormat) {
    case D3DFMT_D24X8:
    case D3DFMT_D32:
        bits.depth = 24;
        break;
    case D3DFMT_D24S8:
        bits.depth = 24;
        bits.stencil = 8;
        break;
    default:
        break;
    }
    return bits;
}

// Multisampled, lockable or not 8-bit opaque, the back buffer is drawn offscreen and only
// copied into the window.
bool NeedsOffscreenBackBuffer(const D3DPRESENT_PARAMETERS& parameters) {
    return parameters.MultiSampleType != D3DMULTISAMPLE_NONE ||
           parameters.BackBufferFormat != D3DFMT_X8R8G8B8 ||
           (parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
}

} // namespace

// Construction is split in two because a constructor cannot return an HRESULT: the constructor
// stores its arguments and Initialise does the work that can fail.
std::unique_ptr<GlBackend>
GlBackend::Create(SDL_Window* window, const D3DPRESENT_PARAMETERS& parameters, HRESULT* result) {
    std::unique_ptr<GlBackend> backend(new GlBackend(window, parameters));
    *result = backend->Initialise();
    // Dropping the half-built backend runs its destructor, which releases whatever Initialise had
    // made up to the failure.
    if (FAILED(*result))
        backend.reset();
    return backend;
}

GlBackend::GlBackend(SDL_Window* window, const D3DPRESENT_PARAMETERS& parameters)
    : window_(window), parameters_(parameters) {}

HRESULT GlBackend::Initialise() {
    const GlProfile& profile = ActiveGlProfile();
    // The window's framebuffer is asked for the depth the back buffer's format holds, and for
    // stencil only where the format has some: a D16 back buffer gets no stencil to clear.
    // Drawn offscreen, the back buffer brings its own depth and the window needs none.
    const DepthBits bits =
        NeedsOffscreenBackBuffer(parameters_) ? DepthBits{} : AutoDepthBits(parameters_);
    RequestGlContext(0, bits.depth, bits.stencil);
    context_ = TakeProbeContext(0, bits.depth, bits.stencil);
    if (!context_)
        context_ = CreateExactGlxContext(window_, bits.depth, bits.stencil);
    if (!context_)
        context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::fprintf(stderr, "d3d8: cannot create an %s context: %s\n", profile.name,
                     SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    SDL_GL_MakeCurrent(window_, context_);
    FinishGlWarmUp();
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
    } else if (SDL_GL_SetSwapInterval(-1) != 0) {
        // A window is shown in step with the display, as a compositing desktop shows windowed
        // programs: adaptive where the driver offers it (a late frame does not wait for the
        // next refresh), every refresh otherwise. Without vertical sync this changes nothing.
        SDL_GL_SetSwapInterval(1);
    }

    samples_ = static_cast<GLsizei>(parameters_.MultiSampleType);
    direct_ = WindowFramebufferFits();
    if (direct_) {
        target_ = 0;
        hasDepth_ = parameters_.EnableAutoDepthStencil != FALSE;
    } else if (!CreateFramebuffers()) {
        return D3DERR_NOTAVAILABLE;
    }
    PlaceBackBuffer();

    glGenVertexArrays(1, &vertexArray_);
    gl_.BindVertexArray(vertexArray_);
    vertexBinding_ =
        profile.attribBinding &&
        (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_vertex_attrib_binding"));
    if (vertexBinding_) // every attribute reads the one vertex stream
        for (GLuint location = 0; location < kAttribTexCoord0 + 8; ++location)
            glVertexAttribBinding(location, 0);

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
    if (profile.firstVertex) // flat shading takes the first vertex (else: flat_order.h)
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    else
        glGenBuffers(1, &flatIndices_);
    softwareRasteriser_ =
        SoftwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    flushPlan_.SetSpareCores(softwareRasteriser_ ? spareCores_.Spare() : 0);
    // Magnified draws sample without mipmaps where the sampling costs shader code: on a
    // software rasteriser; QUORVANE_MAGNIFIED_SAMPLING=1 or 0 fixes the choice (for tests).
    magnifiedSampling_ = softwareRasteriser_;
    if (const char* magnified = std::getenv("QUORVANE_MAGNIFIED_SAMPLING"))
        magnifiedSampling_ = std::strcmp(magnified, "0") != 0;
    // QUORVANE_FLUSH_PARTS=1 or 0 fixes the choice (for tests and measurements).
    if (const char* parts = std::getenv("QUORVANE_FLUSH_PARTS")) {
        flushPlan_.SetSpareCores(std::strcmp(parts, "0") == 0 ? 0 : FlushPlan::kPartsFrom);
        softwareRasteriser_ = false; // measured no more
    }
    gl_.BindDrawFramebuffer(target_);
    QV_GL_CHECK("CreateDevice");
    return D3D_OK;
}

bool GlBackend::CreateFramebuffers() {
    const GLsizei width = static_cast<GLsizei>(parameters_.BackBufferWidth);
    const GLsizei height = static_cast<GLsizei>(parameters_.BackBufferHeight);
    GLenum color = GL_RGB8;
    switch (parameters_.BackBufferFormat) {
    case D3DFMT_A8R8G8B8:
        color = GL_RGBA8;
        break;
    case D3DFMT_R5G6B5:
        color = (!ActiveGlProfile().core || epoxy_gl_version() >= 41 ||
                 epoxy_has_gl_extension("GL_ARB_ES2_compatibility"))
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
    // Bound through the shadow, as this may run in the middle of a frame.
    glGenFramebuffers(1, &drawFramebuffer_);
    glGenRenderbuffers(1, &colorBuffer_);
    storage(colorBuffer_, samples_, color);
    gl_.BindDrawFramebuffer(drawFramebuffer_);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              colorBuffer_);
    if (parameters_.EnableAutoDepthStencil) {
        glGenRenderbuffers(1, &depthBuffer_);
        storage(depthBuffer_, samples_, depth);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER,
                                  depthBuffer_);
    }
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "d3d8: the back buffer cannot be rendered to\n");
        return false;
    }
    if (samples_ > 0) {
        glGenFramebuffers(1, &resolveFramebuffer_);
        glGenRenderbuffers(1, &resolveColor_);
        storage(resolveColor_, 0, color);
        gl_.BindDrawFramebuffer(resolveFramebuffer_);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolveColor_);
        if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
    } else {
        resolveFramebuffer_ = drawFramebuffer_;
    }
    gl_.BindDrawFramebuffer(drawFramebuffer_);
    target_ = drawFramebuffer_;
    hasDepth_ = depthBuffer_ != 0;
    return true;
}

// The window's framebuffer serves as the back buffer when it needs no multisampling, has the
// back buffer's format (opaque 8-bit channels) and at least the depth and stencil it asks for.
// A back buffer that asks to be lockable stays offscreen, so that every read-back is exact.
bool GlBackend::WindowFramebufferFits() {
    if (NeedsOffscreenBackBuffer(parameters_))
        return false;
    gl_.BindDrawFramebuffer(0);
    auto size = [](GLenum attachment, GLenum property) {
        GLint type = GL_NONE, value = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type == GL_NONE)
            return 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, property, &value);
        return static_cast<int>(value);
    };
    // OpenGL ES names the window's colour buffer GL_BACK, desktop GL GL_BACK_LEFT.
    const GLenum back = ActiveGlProfile().core ? GL_BACK_LEFT : GL_BACK;
    if (size(back, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) != 8 ||
        size(back, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) != 8 ||
        size(back, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) != 8)
        return false;
    const DepthBits bits = AutoDepthBits(parameters_);
    if (bits.depth == 0)
        return true;
    return size(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) >= bits.depth &&
           (bits.stencil == 0 ||
            size(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) >= bits.stencil);
}

void GlBackend::DestroyGlObjects() {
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
    if (flatIndices_)
        glDeleteBuffers(1, &flatIndices_);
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

// The order matters: GL objects need their context, the context is released before it is deleted,
// and the window leaves full screen last.
GlBackend::~GlBackend() {
    DestroyGlObjects();
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    if (fullScreen_)
        SDL_SetWindowFullscreen(window_, 0);
}

// Compares first because switching contexts is costly and Draw calls this each time.
void GlBackend::MakeCurrent() {
    if (context_ && SDL_GL_GetCurrentContext() != context_)
        SDL_GL_MakeCurrent(window_, context_);
}

} // namespace d3d8_gl
} // namespace platform
