// For every object a device hands out, what QueryInterface answers for each interface
// identifier: printed one line per pair, so that the Linux build (our device, on the null
// backend: the answers are the rules') and the Windows build (the system's d3d8.dll) can be
// compared line by line.
#include <windows.h>
#include <d3d8.h>

#include "../support/present_parameters.h"

#ifndef _WIN32
#include "d3d8_null/null_direct3d.h"
#endif

#include <cstdio>
#include <initializer_list>

namespace {

struct Named {
    const char* name;
    const IID* iid;
};

const Named kInterfaces[] = {
    {"IUnknown", &IID_IUnknown},
    {"IDirect3D8", &IID_IDirect3D8},
    {"IDirect3DDevice8", &IID_IDirect3DDevice8},
    {"IDirect3DResource8", &IID_IDirect3DResource8},
    {"IDirect3DBaseTexture8", &IID_IDirect3DBaseTexture8},
    {"IDirect3DTexture8", &IID_IDirect3DTexture8},
    {"IDirect3DSurface8", &IID_IDirect3DSurface8},
    {"IDirect3DVertexBuffer8", &IID_IDirect3DVertexBuffer8},
    {"IDirect3DIndexBuffer8", &IID_IDirect3DIndexBuffer8},
};

void Report(const char* object, IUnknown* unknown) {
    if (!unknown) {
        std::printf("%s missing\n", object);
        return;
    }
    for (const Named& named : kInterfaces) {
        void* out = nullptr;
        const HRESULT result = unknown->QueryInterface(*named.iid, &out);
        if (SUCCEEDED(result)) {
            std::printf("%s %s answered%s\n", object, named.name,
                        out == static_cast<void*>(unknown) ? " with itself" : " with another");
            static_cast<IUnknown*>(out)->Release();
        } else {
            std::printf("%s %s refused%s\n", object, named.name,
                        result == E_NOINTERFACE ? "" : " (not E_NOINTERFACE)");
        }
    }
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int main() {
    IDirect3D8* direct3D = nullptr;
    HWND window = nullptr;
#ifdef _WIN32
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "QueryInterfaces";
    RegisterClassA(&windowClass);
    window = CreateWindowExA(0, "QueryInterfaces", "query interfaces", WS_POPUP, 0, 0, 64, 64,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    direct3D = Direct3DCreate8(D3D_SDK_VERSION);
#else
    (void)WindowProcedure;
    direct3D = platform::d3d8_null::CreateNullDirect3D();
#endif
    if (!direct3D) {
        std::printf("no Direct3D\n");
        return 1;
    }
    D3DPRESENT_PARAMETERS parameters = testsupport::WindowedPresent(64, 64);
    IDirect3DDevice8* device = nullptr;
    if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device))) {
        std::printf("no device\n");
        return 1;
    }
    IDirect3DVertexBuffer8* vertices = nullptr;
    device->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vertices);
    IDirect3DIndexBuffer8* indices = nullptr;
    device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices);
    IDirect3DTexture8* texture = nullptr;
    device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    IDirect3DSurface8* backBuffer = nullptr;
    device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);

    Report("direct3d", direct3D);
    Report("device", device);
    Report("vertex-buffer", vertices);
    Report("index-buffer", indices);
    Report("texture", texture);
    Report("back-buffer", backBuffer);

    for (IUnknown* object : {static_cast<IUnknown*>(backBuffer), static_cast<IUnknown*>(texture),
                             static_cast<IUnknown*>(indices), static_cast<IUnknown*>(vertices)})
        if (object)
            object->Release();
    device->Release();
    direct3D->Release();
    if (window)
        DestroyWindow(window);
    return 0;
}
