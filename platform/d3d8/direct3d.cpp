#include "d3d8/direct3d.h"

#include "d3d8/device.h"
#include "d3d8/device_child.h"

namespace platform {
namespace d3d8 {

namespace {

// Shared by the windowed device check and the multisample check, so a format added here widens
// both.
bool IsBackBufferFormat(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return true;
    default:
        return false;
    }
}

} // namespace

D3DCAPS8 MakeCaps(const AdapterLimits& limits) {
    D3DCAPS8 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = D3DADAPTER_DEFAULT;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION |
                   D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX |
                   D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY |
                   D3DDEVCAPS_EXECUTESYSTEMMEMORY;
    caps.ZCmpCaps = caps.AlphaCmpCaps = 0xFF; // every comparison
    caps.SrcBlendCaps = caps.DestBlendCaps = 0x1FFF;
    // Fog at each vertex (on depth or on distance) and at each pixel (on w or on z).
    caps.RasterCaps = D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGRANGE |
                      D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG;
    caps.ShadeCaps = 0;
    caps.TextureCaps = 0;
    caps.TextureFilterCaps = 0;
    caps.TextureAddressCaps = limits.edgeForBorder ? 0x07 : 0x0F; // wrap, mirror, clamp, border
    caps.MaxTextureWidth = limits.maxTextureSize;
    caps.MaxTextureHeight = limits.maxTextureSize;
    caps.MaxTextureRepeat = 8192;
    caps.MaxTextureAspectRatio = limits.maxTextureSize;
    caps.MaxAnisotropy = 1;
    caps.MaxVertexW = 1e10f;
    caps.FVFCaps = 8; // texture coordinate sets
    caps.MaxTextureBlendStages = 8;
    caps.MaxSimultaneousTextures = limits.textureUnits;
    caps.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 |
                                D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                                D3DVTXPCAPS_LOCALVIEWER;
    caps.MaxActiveLights = kMaxActiveLights;
    caps.MaxPointSize = 1.0f;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 1;
    caps.MaxStreamStride = 255;
    return caps;
}

Direct3D::Direct3D(Adapter& adapter) : adapter_(adapter) {}

HRESULT Direct3D::QueryInterface(REFIID riid, void** object) {
    return QueryInterfaceOf<IDirect3D8>(this, riid, object);
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (adapter != D3DADAPTER_DEFAULT || !mode)
        return D3DERR_INVALIDCALL;
    return adapter_.DisplayMode(mode);
}

// Windowed: the display format must be the desktop's and the back buffer any of the five
// colour formats (each is rendered in an offscreen buffer and drawn into the window).
// Full screen: the display keeps the desktop's depth, so the pairs accepted are
//   display X8R8G8B8 with back buffer X8R8G8B8 or A8R8G8B8,
//   display R5G6B5 with back buffer R5G6B5, display X1R5G5B5 with back buffer X1R5G5B5;
// 16-bit back buffers are rendered at 16 bits and shown on the 32-bit display. A8R8G8B8 and
// A1R5G5B5 are not display formats.
HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE checkType, D3DFORMAT displayFormat,
                                  D3DFORMAT backBufferFormat, BOOL windowed) {
    if (adapter != D3DADAPTER_DEFAULT || checkType != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    if (!adapter_.Limits().available)
        return D3DERR_NOTAVAILABLE;
    if (windowed) {
        D3DDISPLAYMODE mode;
        // The order matters: mode is uninitialised until the call succeeds, and the format is
        // compared only then. On an X8R8G8B8 desktop, asking for R5G6B5 as the display format
        // fails here.
        if (FAILED(GetAdapterDisplayMode(adapter, &mode)) || mode.Format != displayFormat)
            return D3DERR_NOTAVAILABLE;
        return IsBackBufferFormat(backBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    switch (displayFormat) {
    case D3DFMT_X8R8G8B8:
        return backBufferFormat == D3DFMT_X8R8G8B8 || backBufferFormat == D3DFMT_A8R8G8B8
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    // The 16-bit displays need an exact match, so R5G6B5 with X1R5G5B5 is refused.
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
        return backBufferFormat == displayFormat ? D3D_OK : D3DERR_NOTAVAILABLE;
    default:
        return D3DERR_NOTAVAILABLE;
    }
}

// Device::Create uses this too, so what is refused here cannot be created. The windowed flag makes
// no difference to the answer.
HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType,
                                             D3DFORMAT surfaceFormat, BOOL,
                                             D3DMULTISAMPLE_TYPE multiSampleType) {
    if (adapter != D3DADAPTER_DEFAULT || deviceType != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    if (!IsBackBufferFormat(surfaceFormat) && surfaceFormat != D3DFMT_D16)
        return D3DERR_NOTAVAILABLE;
    // No multisampling is accepted before the limits are read, so this answer does not depend on
    // them.
    if (multiSampleType == D3DMULTISAMPLE_NONE)
        return D3D_OK;
    if (multiSampleType != D3DMULTISAMPLE_2_SAMPLES && multiSampleType != D3DMULTISAMPLE_4_SAMPLES)
        return D3DERR_NOTAVAILABLE;
    const AdapterLimits& limits = adapter_.Limits();
    // The enum values equal their sample counts, which allows the direct comparison: with
    // maxSamples at 2, the 2-sample type passes and the 4-sample type fails.
    return limits.available && limits.maxSamples >= static_cast<DWORD>(multiSampleType)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS8* caps) {
    if (adapter != D3DADAPTER_DEFAULT || deviceType != D3DDEVTYPE_HAL || !caps)
        return D3DERR_INVALIDCALL;
    const AdapterLimits& limits = adapter_.Limits();
    // Limits of an unavailable adapter are not turned into caps, and *caps keeps its old contents
    // on every failure.
    if (!limits.available)
        return D3DERR_NOTAVAILABLE;
    *caps = MakeCaps(limits);
    return D3D_OK;
}

// Sets the output to null before the other checks, so any later failure, including one in
// Device::Create, leaves the caller with null.
HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                               DWORD behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                               IDirect3DDevice8** device) {
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != D3DADAPTER_DEFAULT || deviceType != D3DDEVTYPE_HAL || !parameters)
        return D3DERR_INVALIDCALL;
    return Device::Create(this, focusWindow, behaviorFlags, *parameters, device);
}

// A caller built against a different SDK version gets null instead of an error code, so the result
// must be tested before use.
IDirect3D8* CreateDirect3D(UINT sdkVersion, Adapter& adapter) {
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new Direct3D(adapter);
}

} // namespace d3d8
} // namespace platform
