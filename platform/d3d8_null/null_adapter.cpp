// The adapter of the null backend and the entry points that hand out its devices.
#include "d3d8/direct3d.h"
#include "d3d8_null/null_backend.h"
#include "d3d8_null/null_counts.h"
#include "d3d8_null/null_direct3d.h"

#include <deque>
#include <mutex>
#include <exception>

namespace platform {
namespace d3d8_null {

namespace {

const UINT kWindowWidth = 640, kWindowHeight = 480;

class NullAdapter final : public Adapter {
  public:
    explicit NullAdapter(const NullLimits& limits)
        : limits_{true, limits.maxTextureSize, 8, 4, limits.memoryBytes, false, false} {}

    bool Reports(const NullLimits& limits) const {
        return limits_.maxTextureSize == limits.maxTextureSize &&
               limits_.memoryBytes == limits.memoryBytes;
    }

    const AdapterLimits& Limits() override { return limits_; }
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

  private:
    const AdapterLimits limits_;
};

// The adapter reporting `limits`, made on first use and kept for the process: a Direct3D object
// and its devices refer to their adapter to the end. A process asks for one or two sets.
NullAdapter& AdapterFor(const NullLimits& limits) {
    static std::mutex mutex;
    static std::deque<NullAdapter> adapters; // never moves what it holds
    std::lock_guard<std::mutex> lock(mutex);
    for (NullAdapter& adapter : adapters)
        if (adapter.Reports(limits))
            return adapter;
    adapters.emplace_back(limits);
    return adapters.back();
}

} // namespace

NullTally& NullCounts() {
    static NullTally tally;
    return tally;
}

IDirect3D8* CreateNullDirect3D(const NullLimits& limits) {
    try {
        return d3d8::CreateDirect3D(D3D_SDK_VERSION, AdapterFor(limits));
    } catch (const std::exception&) { // no memory for it, or no lock
        return nullptr;
    }
}

IDirect3DDevice8* CreateNullDevice(UINT width, UINT height, const NullLimits& limits) {
    IDirect3D8* direct3D = CreateNullDirect3D(limits);
    if (!direct3D)
        return nullptr;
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
