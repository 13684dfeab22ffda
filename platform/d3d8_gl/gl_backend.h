// The device's backend over an OpenGL 3.3 core context on the SDL window of the Win32
// stand-in. Where the window's own framebuffer can hold the back buffer, frames are drawn
// straight into it: the projection turns Direct3D's top-down rows into GL's bottom-up ones and
// the viewport maps the back buffer onto the client area. Otherwise (multisampling, formats the
// window lacks, a read-back the window cannot serve) the back buffer is an offscreen
// framebuffer stored top row first and Present copies it into the window. A draw applies only
// the dirty groups, through GlState, which filters redundant GL calls.
#pragma once

#include "d3d8_gl/contract.h"
#include "d3d8_gl/chunk_cull.h"
#include "d3d8_gl/ffp_key.h"
#include "d3d8_gl/ffp_uniforms.h"
#include "d3d8_gl/flush_plan.h"
#include "d3d8_gl/gl_state.h"
#include "d3d8_gl/program_cache.h"
#include "d3d8_gl/spare_cores.h"
#include "d3d8_gl/visible_texels.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <vector>

namespace platform {
namespace d3d8_gl {

class GlBackend final : public Backend {
  public:
    // Null with *result set when the context or the back buffer cannot be made.
    static std::unique_ptr<GlBackend>
    Create(SDL_Window* window, const D3DPRESENT_PARAMETERS& parameters, HRESULT* result);
    ~GlBackend() override;

    BufferId CreateBuffer(UINT length, bool dynamic, const uint8_t* bytes) override;
    BufferId CreateIndexBuffer(UINT length, bool dynamic, const uint8_t* bytes) override;
    void WriteBuffer(BufferId buffer, UINT offset, UINT size, const uint8_t* bytes) override;
    void ReplaceBuffer(BufferId buffer, UINT length, const uint8_t* bytes) override;
    void WriteVertices(BufferId buffer, UINT stride, UINT offset, UINT size, UINT length,
                       const uint8_t* whole) override;
    void DestroyBuffer(BufferId buffer) override;
    bool ReadsBuffers() const override;
    void ReadBuffer(BufferId buffer, UINT length, uint8_t* bytes) override;
    TextureId CreateTexture(D3DFORMAT format, const TextureLevel* levels, UINT count) override;
    void UploadTexture(TextureId texture, D3DFORMAT format, const TextureLevel* levels,
                       uint32_t mask) override;
    void DestroyTexture(TextureId texture) override;
    bool ReadsTextures() const override;
    void ReadTexture(TextureId texture, D3DFORMAT format, UINT level, uint8_t* texels) override;
    HRESULT Draw(const DrawCall& call, const DeviceState& state, uint32_t dirty,
                 uint8_t dirtySamplers) override;
    void Clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil, const D3DRECT& rect) override;
    void Present(const RECT* sourceRect, const RECT* destRect) override;
    void ReadBackBuffer(DWORD* pixels) override;

    // Programs built so far (for tests of the cache).
    size_t ProgramCount() const { return programs_.size(); }

  private:
    GlBackend(SDL_Window* window, const D3DPRESENT_PARAMETERS& parameters);
    HRESULT Initialise();
    bool CreateFramebuffers();
    bool WindowFramebufferFits();
    // From direct drawing to the offscreen back buffer, keeping what the frame holds so far.
    bool LeaveWindowFramebuffer();
    // The window's drawable size and where the back buffer lands in it.
    void PlaceBackBuffer();
    // The sampler bias that keeps a level of detail as in the back buffer (see gl_frame.cpp).
    void UpdateWindowLodBias();
    // A rectangle of the back buffer (top-left origin) in the GL coordinates of the target:
    // rounded to the nearest pixel, or outward with a pixel to spare, so that it covers every
    // pixel the rectangle touches.
    void MapRect(LONG x1, LONG y1, LONG x2, LONG y2, GLint out[4], bool outward = false) const;
    // The scissor of a draw: for a pre-transformed quad that can show only part of itself
    // (visible_quad.h), that part mapped outward onto the target's pixels; else none.
    void ApplyClip(const DrawCall& call, const DeviceState& state);
    // Black outside the back buffer's place (full screen on a display that kept its mode).
    void ClearBars();
    // True when the frame is not to be shown: nobody can see the window (after sleeping until
    // the next 30 Hz wake), or the frame was not drawn for that reason.
    bool WaitWhileUnseen();
    void DestroyGlObjects();
    void MakeCurrent();

    // Drawing.
    HRESULT PrepareDraw(const DeviceState& state, const DrawCall& call, GLuint buffer,
                        GLintptr offset);
    void BuildKey(const DeviceState& state, const DrawCall& call, FfpKey& key) const;
    void UpdateUniforms(const DeviceState& state);
    void ApplyFixedState(const DeviceState& state);
    void ApplySamplers(const DeviceState& state);
    void BindTextures(const DrawCall& call);
    void SetupLayout(DWORD fvf, GLuint buffer, GLintptr offset, UINT stride);
    // The attribute formats of a vertex format: relative to binding 0 with vertexBinding_,
    // else as pointers into the bound array buffer at offset with stride.
    void SetupAttributes(DWORD fvf, GLintptr offset, UINT stride);
    GLintptr StreamUpload(const void* data, GLsizeiptr size);

    // A static vertex buffer written once is kept as its distinct vertices and an index per
    // original vertex, so that each corner is transformed once per draw, not once per use.
    struct Weld {
        GLuint indices = 0; // element buffer, 0 while the buffer holds its plain contents
        UINT stride = 0;
        UINT indexSize = 0;
        UINT length = 0; // of the plain contents
        bool written = false;
        bool elements = false;      // an index buffer, made and written as an element buffer
        ChunkBounds bounds;         // of its triangles, for draws that leave out what cannot show
        std::vector<uint8_t> plain; // the plain contents, kept where GL cannot read them back
        // The plain contents of a buffer of at most kCopiedBytes as last written, for a look at
        // a small draw's vertices (magnified_draw.h); empty for a larger one.
        std::vector<uint8_t> copy;
    };
    static const UINT kCopiedBytes = 4096;
    // Keeps the copy of a small buffer up to date with a write of [offset, offset + size).
    static void CopyWrite(Weld& weld, UINT length, UINT offset, UINT size, const uint8_t* bytes);
    Weld* WeldOf(BufferId buffer);
    // Makes a buffer on the target it keeps (WebGL lets an element buffer be bound to no other).
    BufferId MakeBuffer(UINT length, bool dynamic, const uint8_t* bytes, bool elements);
    // Binds the buffer on the target it was made for; returns that target.
    GLenum BindForWriting(BufferId buffer);
    // A welded triangle-list draw without the runs of triangles that lie outside the clip
    // volume (see chunk_cull.h).
    void DrawWeldedVisible(const DrawCall& call, const DeviceState& state, const Weld& weld);
    // Object space to clip space for the draw's transforms, made once while they stay.
    const float* ClipMatrix(const DeviceState& state);
    // The stages whose texture the draw samples magnified at every pixel (magnified_draw.h):
    // their samplers then leave the mipmaps out, which draws the same texels for less.
    uint8_t MagnifiedStages(const DeviceState& state, const DrawCall& call);
    // The plain contents of a welded buffer, rebuilt from the distinct vertices and the index.
    std::vector<uint8_t> PlainContents(BufferId buffer, const Weld& weld);
    // Back to the plain contents.
    void Unweld(BufferId buffer, Weld& weld);
    // Issues a draw, or a range of one, of `count` vertices from `first` by
    // `issue(first, count)`: a triangle list in parts that end where the flush plan splits the
    // draw begun, each followed by a flush where the plan says.
    template <typename Issue>
    void DrawInParts(D3DPRIMITIVETYPE type, uint32_t first, uint32_t count, Issue issue);
    // A flat draw as a list of its primitives turned to end on their first vertex, where GL
    // takes the last one (see flat_order.h). False, with nothing drawn, where the indices
    // cannot be read (an index buffer without a system copy): the draw goes untouched.
    bool DrawFlatInOrder(const DrawCall& call);
    // Texels in GL's order for an upload, where the profile has no BGRA (see texel_order.h).
    const void* GlTexels(D3DFORMAT format, const TextureLevel& level);
    // Reads the bound read framebuffer's pixels as B, G, R, A bytes.
    void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, DWORD* pixels);

    SDL_Window* window_;
    D3DPRESENT_PARAMETERS parameters_;
    SDL_GLContext context_ = nullptr;
    bool fullScreen_ = false;

    bool direct_ = false;   // drawing into the window's framebuffer
    GLuint target_ = 0;     // the framebuffer draws and clears go to
    bool hasDepth_ = false; // the target has a depth buffer
    int windowWidth_ = 0, windowHeight_ = 0;
    WindowRect place_{};
    GLuint drawFramebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    GLuint resolveFramebuffer_ = 0, resolveColor_ = 0;
    GLsizei samples_ = 0;
    GLuint vertexArray_ = 0;
    GLuint uniformBuffer_ = 0;
    GLsizeiptr uniformStride_ = 0, uniformCapacity_ = 0, uniformOffset_ = 0;
    GLuint streamBuffer_ = 0;
    GLsizeiptr streamCapacity_ = 0, streamOffset_ = 0;
    GLuint samplers_[kStages] = {};
    // What each sampler object holds, so that a changed stage sends only what changed. The
    // initial values are none a parameter can take.
    struct SamplerValues {
        GLint minFilter = -1, magFilter = -1, wrapS = -1, wrapT = -1;
        DWORD border = 0;
        bool borderSet = false;
        float bias = -1e30f;
    };
    SamplerValues samplerValues_[kStages];

    GlState gl_;
    ProgramCache programs_;
    // While the window is minimised or hidden, frames are not drawn and presents sleep: a
    // little over the 30 Hz input tick, so that every wake finds the tick due.
    static const Sint32 kUnseenPeriodMs = 34;
    bool unseen_ = false;
    Uint32 nextWake_ = 0;
    uint32_t pending_ = 0;        // groups whose GL state changed outside a draw (Clear)
    uint32_t dirty_ = 0;          // the groups the draw being prepared brings up to date
    uint8_t dirtySamplers_ = 0;   // the stages whose sampler it updates
    uint8_t pendingSamplers_ = 0; // stages whose sampler changed outside a draw
    float windowLodBias_ = 0.0f;
    FfpKey key_{};
    GLuint program_ = 0;
    FfpUniforms uniforms_{};

    // What the vertex array's attribute pointers describe now.
    GLuint layoutBuffer_ = 0;
    GLintptr layoutOffset_ = -1;
    UINT layoutStride_ = 0;
    DWORD layoutFvf_ = 0;
    uint32_t enabledAttributes_ = 0;
    bool vertexBinding_ = false; // separate attribute formats and buffer binding (GL 4.3)
    std::vector<Weld> welds_;    // by buffer name
    // What each texture's levels can show, by texture name, for the quads held to it.
    std::vector<TextureTexels> texels_;
    // Object space to clip space for culling, valid while the transforms stay.
    float cullMatrix_[16] = {};
    bool cullMatrixValid_ = false;
    // Room for the visible ranges of the largest welded buffer, sized when it is welded.
    std::vector<uint32_t> rangeStarts_, rangeCounts_;
    std::vector<GLsizei> multiCounts_;
    std::vector<const void*> multiOffsets_;
    FlushPlan flushPlan_;
    bool softwareRasteriser_ = false; // the plan's parts are for it alone
    bool magnifiedSampling_ = false;  // samplers without mipmaps for magnified draws
    uint8_t magnifiedStages_ = 0;     // the stages whose samplers leave the mipmaps out now
    SpareCores spareCores_;
    GLuint flatIndices_ = 0;            // the element buffer of turned flat draws
    std::vector<uint32_t> flatOrder_;   // their indices, kept for the next
    std::vector<uint8_t> texelScratch_; // texels reordered for an upload, kept for the next
};

} // namespace d3d8_gl
} // namespace platform
