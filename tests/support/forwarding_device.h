// A device that hands every call to another one, the base of the doubles that watch what the
// system's code asks while the answers (and the pixels) still come from a real device: derive,
// override the calls to count or change, and call ForwardingDevice's version (or `inner`
// directly) to pass them on. Forwarding(name) hears of every call passed on unchanged, for a
// double that must notice calls it does not expect. For a device without a display, forward to
// the null device (support/null_forwarding_device.h).
//
// The wrapper does not own the device it forwards to: AddRef and Release answer 1 without
// forwarding, so a wrapper on a test's stack leaves that device's count to whoever created it.
#pragma once

#include <d3d8.h>

namespace testsupport {

// Apart from AddRef and Release, each method reports its name through Forwarding, passes its
// arguments on untouched and returns the inner device's result as it is. An override that ends by
// calling this class's version is therefore reported as well, while one that calls `inner`
// directly is not. Nothing is cached here, so the state a getter reports is the inner device's.
class ForwardingDevice : public IDirect3DDevice8 {
  public:
    // Takes no reference, so the device has to outlive the wrapper.
    explicit ForwardingDevice(IDirect3DDevice8* real) : inner(real) {}

    // Used by each forwarded call without a null check, so it must be a valid device before the
    // first of them.
    IDirect3DDevice8* inner;

    HRESULT QueryInterface(REFIID riid, void** object) override {
        // The name is reported before the call, so a log keeps the order of the calls even when
        // one of them fails. The pointer handed back is whatever the inner device supplies, and
        // calls made through it don't pass this wrapper.
        Forwarding("QueryInterface");
        return inner->QueryInterface(riid, object);
    }
    // A constant, so the usual trick of reading a count with AddRef and Release tells nothing on a
    // wrapper; ask the real device for that.
    ULONG AddRef() override { return 1; }
    // Never deletes the wrapper. Its lifetime is that of the variable or smart pointer that holds
    // it.
    ULONG Release() override { return 1; }

    HRESULT TestCooperativeLevel() override {
        // Overriding this lets a double pretend that the device is lost while the real one goes on
        // working.
        Forwarding("TestCooperativeLevel");
        return inner->TestCooperativeLevel();
    }
    HRESULT GetDirect3D(IDirect3D8** direct3D) override {
        // The caller receives a reference to the inner device's Direct3D object and has to release
        // it.
        Forwarding("GetDirect3D");
        return inner->GetDirect3D(direct3D);
    }
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override {
        // A double that wants tighter limits can call this first and then lower fields in the
        // filled structure.
        Forwarding("GetDeviceCaps");
        return inner->GetDeviceCaps(caps);
    }
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override {
        Forwarding("GetDisplayMode");
        return inner->GetDisplayMode(mode);
    }
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override {
        Forwarding("GetCreationParameters");
        return inner->GetCreationParameters(parameters);
    }
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override {
        // The count and the rectangles travel together and are not read here.
        Forwarding("Clear");
        return inner->Clear(count, rects, flags, color, z, stencil);
    }
    HRESULT BeginScene() override {
        // Pairing with EndScene is not tracked here; a call out of order gets the inner device's
        // answer.
        Forwarding("BeginScene");
        return inner->BeginScene();
    }
    HRESULT EndScene() override {
        Forwarding("EndScene");
        return inner->EndScene();
    }
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override {
        Forwarding("Present");
        return inner->Present(sourceRect, destRect, destWindowOverride, dirtyRegion);
    }
    HRESULT GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface8** backBufferSurface) override {
        // The surface belongs to the inner device, so locks and copies made on it go unnoticed
        // here.
        Forwarding("GetBackBuffer");
        return inner->GetBackBuffer(backBuffer, type, backBufferSurface);
    }
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture) override {
        // The texture is the inner device's own object, written straight to the caller's pointer.
        // Watching its locks would need a wrapper around the texture too.
        Forwarding("CreateTexture");
        return inner->CreateTexture(width, height, levels, usage, format, pool, texture);
    }
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** vertexBuffer) override {
        // As with textures, the caller gets the inner device's buffer, and what is later written
        // into it isn't seen here.
        Forwarding("CreateVertexBuffer");
        return inner->CreateVertexBuffer(length, usage, fvf, pool, vertexBuffer);
    }
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** indexBuffer) override {
        Forwarding("CreateIndexBuffer");
        return inner->CreateIndexBuffer(length, usage, format, pool, indexBuffer);
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override {
        Forwarding("SetTransform");
        return inner->SetTransform(state, matrix);
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override {
        Forwarding("GetTransform");
        return inner->GetTransform(state, matrix);
    }
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override {
        // Changes a transform without passing SetTransform, so a double that follows the matrices
        // has to override both.
        Forwarding("MultiplyTransform");
        return inner->MultiplyTransform(state, matrix);
    }
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override {
        Forwarding("SetViewport");
        return inner->SetViewport(viewport);
    }
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override {
        Forwarding("GetViewport");
        return inner->GetViewport(viewport);
    }
    HRESULT SetMaterial(const D3DMATERIAL8* material) override {
        Forwarding("SetMaterial");
        return inner->SetMaterial(material);
    }
    HRESULT GetMaterial(D3DMATERIAL8* material) override {
        Forwarding("GetMaterial");
        return inner->GetMaterial(material);
    }
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override {
        Forwarding("SetLight");
        return inner->SetLight(index, light);
    }
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override {
        Forwarding("GetLight");
        return inner->GetLight(index, light);
    }
    HRESULT LightEnable(DWORD index, BOOL enable) override {
        Forwarding("LightEnable");
        return inner->LightEnable(index, enable);
    }
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override {
        Forwarding("GetLightEnable");
        return inner->GetLightEnable(index, enable);
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        // Sees only states set one by one. Those changed by applying a state block don't come
        // through here.
        Forwarding("SetRenderState");
        return inner->SetRenderState(state, value);
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override {
        Forwarding("GetRenderState");
        return inner->GetRenderState(state, value);
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override {
        // The inner device gets this very pointer, so a double that hands out textures of its own
        // must swap in the real one first.
        Forwarding("SetTexture");
        return inner->SetTexture(stage, texture);
    }
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override {
        // The texture comes back with a reference that the caller releases.
        Forwarding("GetTexture");
        return inner->GetTexture(stage, texture);
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
        Forwarding("SetTextureStageState");
        return inner->SetTextureStageState(stage, type, value);
    }
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                 DWORD* value) override {
        Forwarding("GetTextureStageState");
        return inner->GetTextureStageState(stage, type, value);
    }
    HRESULT BeginStateBlock() override {
        // Until EndStateBlock, the inner device records the states set instead of applying them.
        // Those calls still pass through this wrapper, so a double that counts them counts the
        // recorded ones as well.
        Forwarding("BeginStateBlock");
        return inner->BeginStateBlock();
    }
    HRESULT EndStateBlock(DWORD* token) override {
        // The token is the inner device's, and means something only to that device.
        Forwarding("EndStateBlock");
        return inner->EndStateBlock(token);
    }
    HRESULT ApplyStateBlock(DWORD token) override {
        // Sets many states at once inside the inner device, with no calls to the single setters
        // here. A double that mirrors states by watching those setters is out of date after this.
        Forwarding("ApplyStateBlock");
        return inner->ApplyStateBlock(token);
    }
    HRESULT CaptureStateBlock(DWORD token) override {
        // Refreshes the block's stored values from the inner device's current state, which
        // includes changes made to that device without the wrapper.
        Forwarding("CaptureStateBlock");
        return inner->CaptureStateBlock(token);
    }
    HRESULT DeleteStateBlock(DWORD token) override {
        Forwarding("DeleteStateBlock");
        return inner->DeleteStateBlock(token);
    }
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) override {
        Forwarding("CreateStateBlock");
        return inner->CreateStateBlock(type, token);
    }
    HRESULT SetVertexShader(DWORD handle) override {
        Forwarding("SetVertexShader");
        return inner->SetVertexShader(handle);
    }
    HRESULT GetVertexShader(DWORD* handle) override {
        Forwarding("GetVertexShader");
        return inner->GetVertexShader(handle);
    }
    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData,
                            UINT stride) override {
        // The buffer is passed on unwrapped, so it has to be one that the inner device can use.
        Forwarding("SetStreamSource");
        return inner->SetStreamSource(streamNumber, streamData, stride);
    }
    HRESULT GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8** streamData,
                            UINT* stride) override {
        Forwarding("GetStreamSource");
        // The buffer comes back with an added reference, which the caller releases.
        return inner->GetStreamSource(streamNumber, streamData, stride);
    }
    HRESULT SetIndices(IDirect3DIndexBuffer8* indexData, UINT baseVertexIndex) override {
        Forwarding("SetIndices");
        return inner->SetIndices(indexData, baseVertexIndex);
    }
    HRESULT GetIndices(IDirect3DIndexBuffer8** indexData, UINT* baseVertexIndex) override {
        Forwarding("GetIndices");
        return inner->GetIndices(indexData, baseVertexIndex);
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count) override {
        // The count is in primitives, not vertices: 100 in a triangle list reads 300 vertices.
        Forwarding("DrawPrimitive");
        return inner->DrawPrimitive(type, startVertex, count);
    }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primCount) override {
        // A separate path from DrawPrimitive. A double that counts draws has to override all three
        // draw methods, or it misses some.
        Forwarding("DrawIndexedPrimitive");
        return inner->DrawIndexedPrimitive(primitiveType, minIndex, numVertices, startIndex,
                                           primCount);
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                            const void* vertexStreamZeroData,
                            UINT vertexStreamZeroStride) override {
        // The vertices come from the caller's memory and are not copied here, so they must stay
        // valid until the call returns.
        Forwarding("DrawPrimitiveUP");
        return inner->DrawPrimitiveUP(primitiveType, primitiveCount, vertexStreamZeroData,
                                      vertexStreamZeroStride);
    }

  protected:
    // Called with the method's name before a call is passed on unchanged.
    virtual void Forwarding(const char*) {}
};

} // namespace testsupport
