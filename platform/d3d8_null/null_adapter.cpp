// The adapter of the null backend and the entry points that hand out its devices.
#include "d3d8/direct3d.h"
#include "d3d8_null/null_backend.h"
#include "d3d8_null/null_counts.h"
#include "d3d8_null/null_direct3d.h"

namespace platform {
namespace d3d8_null {

namespace {

const UINT kWindowWidth = 640, kWindowHeight = 480;

class NullAdapter final : public Adapter {
  public:
    const AdapterLimits& Limits() override {
        // The memory of a modest machine, the same on every host, so that what the null
        // device refuses does not depend on where it runs.
        static const AdapterLimits limits{true, 8192, 8, 4, uint64_t(2) << 30, false, false};
        return limits;
    }
    HRESULT DisplayMode(D3DDISPLAYMODE* mode) override {
        *mode = {1024, 768, 60, D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    bool WindowSize(HWND, UINT* width, UINT* height) override {
        *width = kWindowWidth;
        *height = kWindowHeight;
        return true;
    }
    HRESULT CreateBackend(HWND, const D3DPRESENT_PARAMETERS& parameters,
                          std::unique_ptr<Backend>* backend) override {
        backend->reset(new NullBackend(parameters));
        return D3D_OK;
    }
};

} // namespace

NullTally& NullCounts() {
    static NullTally tally;
    return tally;
}

IDirect3D8* CreateNullDirect3D() {
    static NullAdapter adapter;
    return d3d8::CreateDirect3D(D3D_SDK_VERSION, adapter);
}

IDirect3DDevice8* CreateNullDevice(UINT width, UINT height) {
    IDirect3D8* direct3D = CreateNullDirect3D();
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice8* device = nullptr;
    direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                           D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device);
    direct3D->Release(); // the device holds its own reference
    return device;
}

NullBackendCounts NullBackendTotals() {
    const NullTally& tally = NullCounts();
    return {tally.buffers.load(), tally.textures.load(), tally.draws.load(), tally.clears.load(),
            tally.presents.load()};
}

} // namespace d3d8_null
} // namespace platform
