// What the device's rules ask of the graphics system below them. The rules validate every call,
// keep the state shadow and the resources' contents; a backend draws with that state, keeps a
// copy of the resources where it draws from, resolves and presents the frame and reads the back
// buffer. An Adapter stands for one graphics system: its limits, the desktop and the backends it
// creates for windows.
#pragma once

#include "d3d8/device_state.h"

#include <d3d8.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {
namespace d3d8 {

// Groups of state that a draw brings up to date when marked.
enum DirtyGroup : uint32_t {
    kDirtyKey = 1u << 0,
    kDirtyTransforms = 1u << 1,
    kDirtyTextureMatrices = 1u << 2,
    kDirtyLights = 1u << 3,
    kDirtyMaterial = 1u << 4,
    kDirtyConstants = 1u << 5, // ambient, texture factor, alpha reference, fog values
    kDirtyViewport = 1u << 6,
    kDirtyBlend = 1u << 7,
    kDirtyDepth = 1u << 8,
    kDirtyRaster = 1u << 9,
    kDirtySamplers = 1u << 10,
    kDirtyLayout = 1u << 11,
    kDirtyAll = 0xFFFFFFFFu,
    kDirtyUniforms = kDirtyTransforms | kDirtyTextureMatrices | kDirtyLights | kDirtyMaterial |
                     kDirtyConstants | kDirtyViewport,
};

// A buffer or texture as the backend knows it; 0 is none.
using BufferId = uint32_t;
using TextureId = uint32_t;

// What the graphics system offers, probed once per process.
struct AdapterLimits {
    bool available;
    DWORD maxTextureSize;
    DWORD textureUnits;
    DWORD maxSamples;
    uint64_t memoryBytes; // what its resources may take at most in all; 0 when unknown
    bool solidFillOnly;   // points and wireframe cannot be drawn: such fill modes are refused
    bool edgeForBorder;   // border addressing clamps to the edge (no border in the caps)
};

// One level of a texture's system-memory copy, rows top first, tightly packed.
struct TextureLevel {
    UINT width, height;
    const uint8_t* texels;
};

// One draw that passed Direct3D's checks.
struct DrawCall {
    D3DPRIMITIVETYPE type;
    UINT count;               // vertices (or indices) read
    UINT first;               // first vertex (or index)
    UINT stride;              // bytes from one vertex to the next
    BufferId vertices;        // the stream, or 0 for userVertices
    const void* userVertices; // DrawPrimitiveUP's vertices, userBytes long
    size_t userBytes;
    BufferId indices; // 0 for a draw without indices
    UINT indexSize;   // 2 or 4
    UINT baseVertex;
    const uint8_t* indexBytes;   // the index buffer's system copy, null where none is kept
    TextureId textures[kStages]; // what each stage samples, 0 for none
    UINT topLevels[kStages];     // the most detailed level each stage's texture may use
};

class Backend {
  public:
    virtual ~Backend() = default;

    // Buffers: created from their initial contents; a discarding write replaces the whole.
    virtual BufferId CreateBuffer(UINT length, bool dynamic, const uint8_t* bytes) = 0;
    // An index buffer: a backend whose API fixes a buffer's use when it is made (WebGL binds an
    // element buffer to no other use) makes it as one; by default it is any buffer.
    virtual BufferId CreateIndexBuffer(UINT length, bool dynamic, const uint8_t* bytes) {
        return CreateBuffer(length, dynamic, bytes);
    }
    virtual void WriteBuffer(BufferId buffer, UINT offset, UINT size, const uint8_t* bytes) = 0;
    virtual void ReplaceBuffer(BufferId buffer, UINT length, const uint8_t* bytes) = 0;
    // A write to a static vertex buffer of `stride`-byte vertices: [offset, offset + size)
    // changed, `whole` is all `length` bytes now. The backend may keep the vertices in any
    // form that draws the same; by default it writes the range.
    virtual void WriteVertices(BufferId buffer, UINT stride, UINT offset, UINT size, UINT length,
                               const uint8_t* whole) {
        (void)stride;
        (void)length;
        WriteBuffer(buffer, offset, size, whole + offset);
    }
    virtual void DestroyBuffer(BufferId buffer) = 0;
    // Whether ReadBuffer gives back what was written, so the rules need keep no copy.
    virtual bool ReadsBuffers() const { return false; }
    // The buffer's `length` bytes as last written (as written: in whatever form it is kept).
    virtual void ReadBuffer(BufferId buffer, UINT length, uint8_t* bytes) {
        (void)buffer;
        (void)length;
        (void)bytes;
    }

    // Textures: a full chain of levels in one of the formats the device offers.
    // A level's texels may be null: its contents are undefined until uploaded.
    virtual TextureId CreateTexture(D3DFORMAT format, const TextureLevel* levels, UINT count) = 0;
    // Uploads the levels whose bit is set in `levels`.
    virtual void UploadTexture(TextureId texture, D3DFORMAT format, const TextureLevel* levels,
                               uint32_t mask) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;
    // Whether ReadTexture gives back what was uploaded, so the rules need keep no copy.
    virtual bool ReadsTextures() const { return false; }
    // One level's texels as last uploaded, rows top first, tightly packed.
    virtual void ReadTexture(TextureId texture, D3DFORMAT format, UINT level, uint8_t* texels) {
        (void)texture;
        (void)format;
        (void)level;
        (void)texels;
    }

    // Draws with the state as it stands; `dirty` (DirtyGroup bits) and `dirtySamplers` (one
    // bit per stage) say what changed since the last draw that succeeded.
    virtual HRESULT Draw(const DrawCall& call, const DeviceState& state, uint32_t dirty,
                         uint8_t dirtySamplers) = 0;

    // Clears one rectangle of the back buffer (already cut to the viewport, never empty).
    virtual void Clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil,
                       const D3DRECT& rect) = 0;
    // Resolves the back buffer and shows it in the window; null rectangles mean all of it.
    virtual void Present(const RECT* sourceRect, const RECT* destRect) = 0;
    // The resolved back buffer as it is stored, in B, G, R, A bytes, rows top first.
    virtual void ReadBackBuffer(DWORD* pixels) = 0;
};

class Adapter {
  public:
    virtual ~Adapter() = default;
    virtual const AdapterLimits& Limits() = 0;
    // The desktop's mode.
    virtual HRESULT DisplayMode(D3DDISPLAYMODE* mode) = 0;
    // The size of what a window shows; false when the backend cannot draw into the window.
    virtual bool WindowSize(HWND window, UINT* width, UINT* height) = 0;
    // A backend drawing into `window` with a back buffer as the parameters describe (checked).
    virtual HRESULT CreateBackend(HWND window, const D3DPRESENT_PARAMETERS& parameters,
                                  std::unique_ptr<Backend>* backend) = 0;
};

} // namespace d3d8
} // namespace platform
