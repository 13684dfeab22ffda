// A Direct3D 8 device without a display, for reading models as the program does on a machine
// that has none: vertex buffers and textures live in ordinary memory and refuse what the
// program's device refuses (empty buffers, textures of no texels or beyond the largest edge);
// every other call does nothing. Buffers keep their bytes, so a reader of the model can find
// its bounds in what the loader wrote.
#pragma once

#include <d3d8.h>

#include <vector>

namespace modelcheck {

// What a texture the device made was asked to be.
struct MemoryTextureInfo {
    UINT width, height, levels;
    D3DFORMAT format;
};

class MemoryDevice : public IDirect3DDevice8 {
  public:
    // Textures wider or taller than this are refused; the image readers refuse them first.
    static constexpr UINT kMaxTextureEdge = 16384;

    MemoryDevice() = default;
    MemoryDevice(const MemoryDevice&) = delete;
    MemoryDevice& operator=(const MemoryDevice&) = delete;

    // The bytes a vertex buffer made by this device holds, or nullptr for another object.
    static const std::vector<BYTE>* BufferBytes(IDirect3DVertexBuffer8* buffer);
    static bool TextureInfo(IDirect3DTexture8* texture, MemoryTextureInfo* info);

    HRESULT QueryInterface(REFIID, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D8** direct3D) override { return None(direct3D); }
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override { return None(caps); }
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override { return None(mode); }
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override {
        return None(parameters);
    }

    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return D3D_OK; }
    HRESULT BeginScene() override { return D3D_OK; }
    HRESULT EndScene() override { return D3D_OK; }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return D3D_OK; }
    HRESULT GetBackBuffer(UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface) override {
        return None(surface);
    }

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** vertexBuffer) override;
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL,
                              IDirect3DIndexBuffer8** indexBuffer) override {
        return None(indexBuffer);
    }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3D_OK; }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX* matrix) override { return None(matrix); }
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3D_OK; }
    HRESULT SetViewport(const D3DVIEWPORT8*) override { return D3D_OK; }
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override { return None(viewport); }
    HRESULT SetMaterial(const D3DMATERIAL8*) override { return D3D_OK; }
    HRESULT GetMaterial(D3DMATERIAL8* material) override { return None(material); }
    HRESULT SetLight(DWORD, const D3DLIGHT8*) override { return D3D_OK; }
    HRESULT GetLight(DWORD, D3DLIGHT8* light) override { return None(light); }
    HRESULT LightEnable(DWORD, BOOL) override { return D3D_OK; }
    HRESULT GetLightEnable(DWORD, BOOL* enable) override { return None(enable); }

    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD* value) override { return None(value); }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture8*) override { return D3D_OK; }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture8** texture) override { return None(texture); }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD* value) override {
        return None(value);
    }

    HRESULT BeginStateBlock() override { return D3DERR_INVALIDCALL; }
    HRESULT EndStateBlock(DWORD* token) override { return None(token); }
    HRESULT ApplyStateBlock(DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT CaptureStateBlock(DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT DeleteStateBlock(DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE, DWORD* token) override { return None(token); }

    HRESULT SetVertexShader(DWORD) override { return D3D_OK; }
    HRESULT GetVertexShader(DWORD* handle) override { return None(handle); }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer8*, UINT) override { return D3D_OK; }
    HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer8** data, UINT* stride) override {
        None(stride);
        return None(data);
    }
    HRESULT SetIndices(IDirect3DIndexBuffer8*, UINT) override { return D3D_OK; }
    HRESULT GetIndices(IDirect3DIndexBuffer8** data, UINT* base) override {
        None(base);
        return None(data);
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return D3D_OK; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, UINT, UINT, UINT, UINT) override {
        return D3D_OK;
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return D3D_OK; }

  private:
    // What a call hands back when it has nothing: zeros, and an invalid call.
    template <class T> static HRESULT None(T* out) {
        if (out)
            *out = T{};
        return D3DERR_INVALIDCALL;
    }
};

} // namespace modelcheck
