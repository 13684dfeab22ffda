// Device creation and teardown, reference counting, queries and resource creation.
#include "d3d8/device.h"

#include "d3d8/buffers.h"
#include "d3d8/device_child.h"
#include "d3d8/direct3d.h"
#include "d3d8/texture.h"

namespace platform {
namespace d3d8 {

namespace {

bool IsColorFormat(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 ||
           format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

bool IsDepthFormat(D3DFORMAT format) {
    return format == D3DFMT_D16 || format == D3DFMT_D16_LOCKABLE || format == D3DFMT_D24X8 ||
           format == D3DFMT_D24S8 || format == D3DFMT_D32;
}

} // namespace

HRESULT Device::Create(Direct3D* direct3D, HWND focusWindow, DWORD behaviorFlags,
                       const D3DPRESENT_PARAMETERS& requested, IDirect3DDevice8** device) {
    const DWORD processing =
        behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                         D3DCREATE_MIXED_VERTEXPROCESSING);
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS parameters = requested;
    HWND window = parameters.hDeviceWindow ? parameters.hDeviceWindow : focusWindow;
    Adapter& adapter = direct3D->adapter();
    UINT windowWidth = 0, windowHeight = 0;
    if (!adapter.WindowSize(window, &windowWidth, &windowHeight))
        return D3DERR_INVALIDCALL;
    if (parameters.Windowed) {
        if (parameters.BackBufferWidth == 0)
            parameters.BackBufferWidth = windowWidth;
        if (parameters.BackBufferHeight == 0)
            parameters.BackBufferHeight = windowHeight;
        if (parameters.BackBufferFormat == D3DFMT_UNKNOWN)
            parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    const AdapterLimits& limits = adapter.Limits();
    if (!limits.available)
        return D3DERR_NOTAVAILABLE;
    if (!IsColorFormat(parameters.BackBufferFormat) || parameters.BackBufferWidth == 0 ||
        parameters.BackBufferHeight == 0 || parameters.BackBufferWidth > limits.maxTextureSize ||
        parameters.BackBufferHeight > limits.maxTextureSize || parameters.BackBufferCount > 1 ||
        (parameters.EnableAutoDepthStencil && !IsDepthFormat(parameters.AutoDepthStencilFormat)))
        return D3DERR_INVALIDCALL;
    if (parameters.MultiSampleType != D3DMULTISAMPLE_NONE &&
        FAILED(direct3D->CheckDeviceMultiSampleType(
            D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.BackBufferFormat, parameters.Windowed,
            parameters.MultiSampleType)))
        return D3DERR_INVALIDCALL;
    parameters.BackBufferCount = 1;
    parameters.hDeviceWindow = window;

    Device* created = new Device(direct3D, focusWindow, behaviorFlags, parameters);
    created->caps_ = MakeCaps(limits);
    created->solidFillOnly_ = limits.solidFillOnly;
    created->textureMemory_ = MemoryBudget(MemoryBudget::LimitFor(limits.memoryBytes));
    const HRESULT result = adapter.CreateBackend(window, parameters, &created->backend_);
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    *device = created;
    return D3D_OK;
}

Device::Device(Direct3D* direct3D, HWND focusWindow, DWORD behaviorFlags,
               const D3DPRESENT_PARAMETERS& parameters)
    : direct3D_(direct3D), focusWindow_(focusWindow), behaviorFlags_(behaviorFlags),
      parameters_(parameters) {
    direct3D_->AddRef();
    ResetStateShadow();
}

void Device::ResetStateShadow() {
    SetDefaultState(state_, parameters_.BackBufferWidth, parameters_.BackBufferHeight,
                    parameters_.EnableAutoDepthStencil != FALSE,
                    (behaviorFlags_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0);
    dirty_ = kDirtyAll;
    dirtySamplers_ = 0xFF;
}

Device::~Device() {
    backend_.reset();
    direct3D_->Release();
}

HRESULT Device::QueryInterface(REFIID riid, void** object) {
    return QueryInterfaceOf<IDirect3DDevice8>(this, riid, object);
}

HRESULT Device::TestCooperativeLevel() {
    return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D8** direct3D) {
    if (!direct3D)
        return D3DERR_INVALIDCALL;
    direct3D_->AddRef();
    *direct3D = direct3D_;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS8* caps) {
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = caps_;
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(D3DDISPLAYMODE* mode) {
    if (!mode)
        return D3DERR_INVALIDCALL;
    if (!parameters_.Windowed) {
        mode->Width = parameters_.BackBufferWidth;
        mode->Height = parameters_.BackBufferHeight;
        mode->RefreshRate = parameters_.FullScreen_RefreshRateInHz;
        mode->Format = parameters_.BackBufferFormat == D3DFMT_A8R8G8B8
                           ? D3DFMT_X8R8G8B8
                           : parameters_.BackBufferFormat;
        return D3D_OK;
    }
    return direct3D_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode);
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    if (!parameters)
        return D3DERR_INVALIDCALL;
    parameters->AdapterOrdinal = D3DADAPTER_DEFAULT;
    parameters->DeviceType = D3DDEVTYPE_HAL;
    parameters->hFocusWindow = focusWindow_;
    parameters->BehaviorFlags = behaviorFlags_;
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture8** texture) {
    if (!texture)
        return D3DERR_INVALIDCALL;
    HRESULT result = D3D_OK;
    *texture = Texture::Create(this, width, height, levels, usage, format, pool, &result);
    return result;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer8** vertexBuffer) {
    if (!vertexBuffer)
        return D3DERR_INVALIDCALL;
    HRESULT result = D3D_OK;
    *vertexBuffer = VertexBuffer::Create(this, length, usage, fvf, pool, &result);
    return result;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer8** indexBuffer) {
    if (!indexBuffer)
        return D3DERR_INVALIDCALL;
    HRESULT result = D3D_OK;
    *indexBuffer = IndexBuffer::Create(this, length, usage, format, pool, &result);
    return result;
}

void Device::Forget(const void* resource) {
    auto forgetIn = [&](DeviceState& state, bool live) {
        for (int stage = 0; stage < kStages; ++stage)
            if (state.texture[stage] == resource) {
                state.texture[stage] = nullptr;
                if (live)
                    dirty_ |= kDirtyKey;
            }
        if (state.stream == resource) {
            state.stream = nullptr;
            if (live)
                dirty_ |= kDirtyLayout;
        }
        if (state.indices == resource)
            state.indices = nullptr;
    };
    forgetIn(state_, true);
    if (recording_)
        forgetIn(recording_->values, false);
    for (auto& block : blocks_)
        if (block)
            forgetIn(block->values, false);
}

} // namespace d3d8
} // namespace platform
