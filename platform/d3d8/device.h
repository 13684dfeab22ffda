// The Direct3D 8 device: the COM object and the keeper of Direct3D 8's rules (validation,
// defaults, the state shadow, state blocks, reference counts). Set calls compare with the state
// shadow and mark dirty groups; a draw hands the state and the groups to the backend.
#pragma once

#include "d3d8/backend.h"
#include "common/ref_counted.h"
#include "d3d8/device_state.h"
#include "d3d8/memory_budget.h"

#include <d3d8.h>

#include <memory>
#include <vector>

namespace platform {
namespace d3d8 {

class Direct3D;

class Device final : public RefCounted<IDirect3DDevice8> {
  public:
    static HRESULT Create(Direct3D* direct3D, HWND focusWindow, DWORD behaviorFlags,
                          const D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice8** device);

    HRESULT QueryInterface(REFIID riid, void** object) override;

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D8** direct3D) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface8** backBufferSurface) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** vertexBuffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** indexBuffer) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;

    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(DWORD* token) override;
    HRESULT ApplyStateBlock(DWORD token) override;
    HRESULT CaptureStateBlock(DWORD token) override;
    HRESULT DeleteStateBlock(DWORD token) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) override;

    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT GetVertexShader(DWORD* handle) override;
    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData,
                            UINT stride) override;
    HRESULT GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8** streamData,
                            UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* indexData, UINT baseVertexIndex) override;
    HRESULT GetIndices(IDirect3DIndexBuffer8** indexData, UINT* baseVertexIndex) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex,
                          UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                            const void* vertexStreamZeroData, UINT vertexStreamZeroStride) override;

    // For the resources of this device.
    Backend& backend() { return *backend_; }
    const D3DCAPS8& caps() const { return caps_; }
    // What the textures of this device may take and take now.
    MemoryBudget& textureMemory() { return textureMemory_; }
    // Drops every reference the device state and the state blocks hold on a dying resource.
    void Forget(const void* resource);
    // The back buffer, resolved, in D3DCOLOR words with rows top first.
    void ReadBackBuffer(DWORD* pixels);
    UINT width() const { return parameters_.BackBufferWidth; }
    UINT height() const { return parameters_.BackBufferHeight; }
    D3DFORMAT backBufferFormat() const { return parameters_.BackBufferFormat; }

  private:
    Device(Direct3D* direct3D, HWND focusWindow, DWORD behaviorFlags,
           const D3DPRESENT_PARAMETERS& parameters);
    ~Device() override;
    void ResetStateShadow();

    // Recording: a Set call goes to the block being recorded instead of the device.
    bool Recording() const { return recording_ != nullptr; }
    // Capture (into the block) and apply (from it) are one walk over the block's mask.
    void Transfer(StateBlock& block, bool capture);

    // Drawing: the call as checked, completed with the textures, handed to the backend.
    HRESULT Draw(DrawCall& call);
    void UploadTextures();

    Direct3D* direct3D_;
    HWND focusWindow_;
    DWORD behaviorFlags_;
    D3DPRESENT_PARAMETERS parameters_;
    D3DCAPS8 caps_{};
    bool solidFillOnly_ = false; // the backend draws no points or wireframe for a fill mode
    std::unique_ptr<Backend> backend_;
    MemoryBudget textureMemory_{0};

    DeviceState state_;
    uint32_t dirty_ = kDirtyAll;
    uint8_t dirtySamplers_ = 0xFF;
    bool inScene_ = false;

    std::unique_ptr<StateBlock> recording_;
    std::vector<std::unique_ptr<StateBlock>> blocks_;
};

} // namespace d3d8
} // namespace platform
