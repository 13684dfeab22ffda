// A device that only records the transforms handed to it, for tests of the camera's arithmetic.
// Every other operation answers E_NOTIMPL.
#pragma once

#include <d3d8.h>

#include <vector>

// Stands in for a device where only the transforms matter. SetTransform() appends to one list, and
// Last() and GetTransform() read back from it, so a test can check the order of the calls as well
// as their values. The remaining methods exist because the interface is abstract.
class CameraRecordingDevice : public IDirect3DDevice8 {
  public:
    // The matrix is held by value, so a recorded call keeps its numbers when the caller later
    // reuses its own matrix.
    struct Call {
        D3DTRANSFORMSTATETYPE state;
        D3DMATRIX matrix;
    };

    // In call order, repeats included. Nothing here empties it, so a test that counts calls counts
    // from the device's construction unless it clears the list itself.
    std::vector<Call> calls;

    // The last matrix set for `state`, or a zero matrix when none was.
    const D3DMATRIX& Last(D3DTRANSFORMSTATETYPE state) const {
        // Searches from the newest call back, so after two views the second one is returned.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->state == state)
                return it->matrix;
        // Static, so the returned reference stays valid after the function ends. A reference to a
        // recorded matrix is shorter-lived: the next SetTransform() may reallocate the list and
        // leave it dangling.
        static const D3DMATRIX none = {};
        return none;
    }

    // The matrix is read at once, so the pointer must not be null.
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override {
        calls.push_back({state, *matrix});
        return S_OK;
    }
    // Answers from the recording. A state that was not set reads as all zeros, not as an identity
    // matrix, and the call still succeeds.
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override {
        *matrix = Last(state);
        return S_OK;
    }

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The counts are constant and Release() deletes nothing, so the object belongs to whoever
    // created it and can live on the stack.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // E_NOTIMPL is a failure code, so callers that test with FAILED() see the refusal.
    HRESULT TestCooperativeLevel() override { return E_NOTIMPL; }
    HRESULT GetDirect3D(IDirect3D8**) override { return E_NOTIMPL; }
    HRESULT GetDeviceCaps(D3DCAPS8*) override { return E_NOTIMPL; }
    HRESULT GetDisplayMode(D3DDISPLAYMODE*) override { return E_NOTIMPL; }
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override { return E_NOTIMPL; }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT BeginScene() override { return E_NOTIMPL; }
    HRESULT EndScene() override { return E_NOTIMPL; }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return E_NOTIMPL; }
    // The output pointer is left untouched on refusal, here and in the create and get methods
    // below, so a caller must look at the result before using it.
    HRESULT GetBackBuffer(UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface8**) override {
        return E_NOTIMPL;
    }
    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL,
                          IDirect3DTexture8**) override {
        return E_NOTIMPL;
    }
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer8**) override {
        return E_NOTIMPL;
    }
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer8**) override {
        return E_NOTIMPL;
    }
    // Not recorded: a transform changed by multiplication shows up neither in the list nor in
    // Last().
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override {
        return E_NOTIMPL;
    }
    HRESULT SetViewport(const D3DVIEWPORT8*) override { return E_NOTIMPL; }
    HRESULT GetViewport(D3DVIEWPORT8*) override { return E_NOTIMPL; }
    HRESULT SetMaterial(const D3DMATERIAL8*) override { return E_NOTIMPL; }
    HRESULT GetMaterial(D3DMATERIAL8*) override { return E_NOTIMPL; }
    HRESULT SetLight(DWORD, const D3DLIGHT8*) override { return E_NOTIMPL; }
    HRESULT GetLight(DWORD, D3DLIGHT8*) override { return E_NOTIMPL; }
    HRESULT LightEnable(DWORD, BOOL) override { return E_NOTIMPL; }
    HRESULT GetLightEnable(DWORD, BOOL*) override { return E_NOTIMPL; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return E_NOTIMPL; }
    // The value is not written, so a caller that saves and restores a state through this device
    // gets back whatever its variable held before.
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return E_NOTIMPL; }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture8*) override { return E_NOTIMPL; }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture8**) override { return E_NOTIMPL; }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT BeginStateBlock() override { return E_NOTIMPL; }
    HRESULT EndStateBlock(DWORD*) override { return E_NOTIMPL; }
    HRESULT ApplyStateBlock(DWORD) override { return E_NOTIMPL; }
    HRESULT CaptureStateBlock(DWORD) override { return E_NOTIMPL; }
    HRESULT DeleteStateBlock(DWORD) override { return E_NOTIMPL; }
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE, DWORD*) override { return E_NOTIMPL; }
    HRESULT SetVertexShader(DWORD) override { return E_NOTIMPL; }
    HRESULT GetVertexShader(DWORD*) override { return E_NOTIMPL; }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer8*, UINT) override { return E_NOTIMPL; }
    HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer8**, UINT*) override { return E_NOTIMPL; }
    HRESULT SetIndices(IDirect3DIndexBuffer8*, UINT) override { return E_NOTIMPL; }
    HRESULT GetIndices(IDirect3DIndexBuffer8**, UINT*) override { return E_NOTIMPL; }
    // Drawing is refused like the rest, so code under test must not depend on a successful draw.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return E_NOTIMPL; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, UINT, UINT, UINT, UINT) override {
        return E_NOTIMPL;
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override {
        return E_NOTIMPL;
    }
};
