// The backend that draws nothing: resources are byte vectors, the back buffer a vector of
// texels that Clear fills.
#pragma once

#include "d3d8/backend.h"

#include <vector>

namespace platform {
namespace d3d8_null {

// The contract it implements (backend.h) and the state a draw hands it.
using d3d8::Adapter;
using d3d8::AdapterLimits;
using d3d8::Backend;
using d3d8::BufferId;
using d3d8::DeviceState;
using d3d8::DrawCall;
using d3d8::TextureId;
using d3d8::TextureLevel;

class NullBackend final : public Backend {
  public:
    explicit NullBackend(const D3DPRESENT_PARAMETERS& parameters);
    ~NullBackend() override;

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

  private:
    using Bytes = std::vector<uint8_t>;
    struct Texture {
        UINT texelBytes = 0;
        std::vector<Bytes> levels;
    };
    // Slot id - 1 of each kind; an empty slot is free for the next one.
    std::vector<Bytes> buffers_;
    std::vector<bool> bufferUsed_;
    std::vector<Texture> textures_;
    UINT width_, height_;
    std::vector<DWORD> backBuffer_;
};

} // namespace d3d8_null
} // namespace platform
