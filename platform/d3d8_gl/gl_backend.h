// The device's backend over an OpenGL 3.3 core context on the SDL window of the Win32
// stand-in. The back buffer is an offscreen framebuffer stored top row first; a draw applies
// only the dirty groups, through GlState, which filters redundant GL calls.
#pragma once

#include "d3d8/backend.h"
#include "d3d8_gl/ffp_key.h"
#include "d3d8_gl/ffp_uniforms.h"
#include "d3d8_gl/gl_state.h"
#include "d3d8_gl/program_cache.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace platform {
namespace d3d8 {

class GlBackend final : public Backend {
  public:
    // Null with *result set when the context or the back buffer cannot be made.
    static std::unique_ptr<GlBackend>
    Create(SDL_Window* window, const D3DPRESENT_PARAMETERS& parameters, HRESULT* result);
    ~GlBackend() override;

    BufferId CreateBuffer(UINT length, bool dynamic, const uint8_t* bytes) override;
    void WriteBuffer(BufferId buffer, UINT offset, UINT size, const uint8_t* bytes) override;
    void ReplaceBuffer(BufferId buffer, UINT length, const uint8_t* bytes) override;
    void DestroyBuffer(BufferId buffer) override;
    TextureId CreateTexture(D3DFORMAT format, const TextureLevel* levels, UINT count) override;
    void UploadTexture(TextureId texture, D3DFORMAT format, const TextureLevel* levels,
                       uint32_t mask) override;
    void DestroyTexture(TextureId texture) override;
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
    GLintptr StreamUpload(const void* data, GLsizeiptr size);

    SDL_Window* window_;
    D3DPRESENT_PARAMETERS parameters_;
    SDL_GLContext context_ = nullptr;
    bool fullScreen_ = false;

    GLuint drawFramebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    GLuint resolveFramebuffer_ = 0, resolveColor_ = 0;
    GLsizei samples_ = 0;
    GLuint vertexArray_ = 0;
    GLuint uniformBuffer_ = 0;
    GLsizeiptr uniformStride_ = 0, uniformCapacity_ = 0, uniformOffset_ = 0;
    GLuint streamBuffer_ = 0;
    GLsizeiptr streamCapacity_ = 0, streamOffset_ = 0;
    GLuint samplers_[kStages] = {};

    GlState gl_;
    ProgramCache programs_;
    uint32_t pending_ = 0;      // groups whose GL state changed outside a draw (Clear)
    uint32_t dirty_ = 0;        // the groups the draw being prepared brings up to date
    uint8_t dirtySamplers_ = 0; // the stages whose sampler it updates
    FfpKey key_{};
    GLuint program_ = 0;
    FfpUniforms uniforms_{};

    // What the vertex array's attribute pointers describe now.
    GLuint layoutBuffer_ = 0;
    GLintptr layoutOffset_ = -1;
    UINT layoutStride_ = 0;
    DWORD layoutFvf_ = 0;
};

} // namespace d3d8
} // namespace platform
