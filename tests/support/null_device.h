// A device that does nothing, for fakes to derive from and override only the calls they watch.
//
//   class Counting : public testsupport::NullDevice {
//       HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { ++draws; return D3D_OK; }
//   };
//
// Every call not overridden clears what it would hand back (pointers to null, structures and
// numbers to zero), so a caller never reads stack garbage, and answers Unhandled(): E_NOTIMPL,
// or whatever a fake that must notice stray calls makes of it. Reference counting is a no-op
// (AddRef and Release answer 1): fakes live on a test's stack or inside another fake, never on
// the device's own count.
#pragma once

#include <d3d8.h>

namespace testsupport {

class NullDevice : public IDirect3DDevice8 {
  public:
    HRESULT QueryInterface(REFIID, void** object) override {
        Zero(object);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT TestCooperativeLevel() override { return Unhandled(); }
    HRESULT GetDirect3D(IDirect3D8** direct3D) override { return Nothing(direct3D); }
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override { return Nothing(caps); }
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override { return Nothing(mode); }
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override {
        return Nothing(parameters);
    }

    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override {
        return Unhandled();
    }
    HRESULT BeginScene() override { return Unhandled(); }
    HRESULT EndScene() override { return Unhandled(); }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return Unhandled(); }
    HRESULT GetBackBuffer(UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface) override {
        return Nothing(surface);
    }

    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL,
                          IDirect3DTexture8** texture) override {
        return Nothing(texture);
    }
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL,
                               IDirect3DVertexBuffer8** vertexBuffer) override {
        return Nothing(vertexBuffer);
    }
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL,
                              IDirect3DIndexBuffer8** indexBuffer) override {
        return Nothing(indexBuffer);
    }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return Unhandled(); }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX* matrix) override {
        return Nothing(matrix);
    }
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override {
        return Unhandled();
    }
    HRESULT SetViewport(const D3DVIEWPORT8*) override { return Unhandled(); }
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override { return Nothing(viewport); }
    HRESULT SetMaterial(const D3DMATERIAL8*) override { return Unhandled(); }
    HRESULT GetMaterial(D3DMATERIAL8* material) override { return Nothing(material); }
    HRESULT SetLight(DWORD, const D3DLIGHT8*) override { return Unhandled(); }
    HRESULT GetLight(DWORD, D3DLIGHT8* light) override { return Nothing(light); }
    HRESULT LightEnable(DWORD, BOOL) override { return Unhandled(); }
    HRESULT GetLightEnable(DWORD, BOOL* enable) override { return Nothing(enable); }

    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return Unhandled(); }
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD* value) override { return Nothing(value); }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture8*) override { return Unhandled(); }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture8** texture) override { return Nothing(texture); }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override {
        return Unhandled();
    }
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD* value) override {
        return Nothing(value);
    }

    HRESULT BeginStateBlock() override { return Unhandled(); }
    HRESULT EndStateBlock(DWORD* token) override { return Nothing(token); }
    HRESULT ApplyStateBlock(DWORD) override { return Unhandled(); }
    HRESULT CaptureStateBlock(DWORD) override { return Unhandled(); }
    HRESULT DeleteStateBlock(DWORD) override { return Unhandled(); }
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE, DWORD* token) override { return Nothing(token); }

    HRESULT SetVertexShader(DWORD) override { return Unhandled(); }
    HRESULT GetVertexShader(DWORD* handle) override { return Nothing(handle); }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer8*, UINT) override { return Unhandled(); }
    HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer8** streamData, UINT* stride) override {
        Zero(streamData);
        return Nothing(stride);
    }
    HRESULT SetIndices(IDirect3DIndexBuffer8*, UINT) override { return Unhandled(); }
    HRESULT GetIndices(IDirect3DIndexBuffer8** indexData, UINT* baseVertexIndex) override {
        Zero(indexData);
        return Nothing(baseVertexIndex);
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return Unhandled(); }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, UINT, UINT, UINT, UINT) override {
        return Unhandled();
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override {
        return Unhandled();
    }

  protected:
    // The answer of every call a fake does not override.
    virtual HRESULT Unhandled() { return E_NOTIMPL; }

  private:
    template <class T> static void Zero(T* out) {
        if (out)
            *out = T();
    }
    // Hands back nothing through `out`, then answers as every unhandled call does.
    template <class T> HRESULT Nothing(T* out) {
        Zero(out);
        return Unhandled();
    }
};

} // namespace testsupport
