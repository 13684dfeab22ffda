// A real device on a small window for the drawing tests, with read-back of the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <d3d8.h>

#include <cstdint>
#include <vector>

class RenderTestDevice {
  public:
    static constexpr UINT kWidth = 320;
    static constexpr UINT kHeight = 240;

    // Null device (and a reason in `error`) when no window or device can be had.
    RenderTestDevice() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "QuorvaneRenderTest";
        RegisterClassA(&windowClass);
        // The outer size includes the frame; the back buffer is what is asked for below.
        window = CreateWindowExA(0, "QuorvaneRenderTest", "QuorvaneRenderTest", WS_SYSMENU, 0, 0,
                                 kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
        if (!window) {
            error = "no window";
            return;
        }
        ShowWindow(window, SW_SHOW);
        direct3D = Direct3DCreate8(D3D_SDK_VERSION);
        if (!direct3D) {
            error = "no Direct3D object";
            return;
        }
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = kWidth;
        parameters.BackBufferHeight = kHeight;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = window;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                          D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters,
                                          &device))) {
            device = nullptr;
            error = "no device";
        }
    }
    ~RenderTestDevice() {
        if (device)
            device->Release();
        if (direct3D)
            direct3D->Release();
        if (window)
            DestroyWindow(window);
    }
    RenderTestDevice(const RenderTestDevice&) = delete;
    RenderTestDevice& operator=(const RenderTestDevice&) = delete;

    // The back buffer as 0x00RRGGBB words, rows top first.
    std::vector<uint32_t> ReadBack() const {
        std::vector<uint32_t> pixels;
        IDirect3DSurface8* surface = nullptr;
        if (FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface)))
            return pixels;
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            pixels.resize(kWidth * kHeight);
            for (UINT y = 0; y < kHeight; ++y) {
                const uint32_t* row = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch);
                for (UINT x = 0; x < kWidth; ++x)
                    pixels[y * kWidth + x] = row[x] & 0x00FFFFFF;
            }
            surface->UnlockRect();
        }
        surface->Release();
        return pixels;
    }

    HWND window = nullptr;
    IDirect3D8* direct3D = nullptr;
    IDirect3DDevice8* device = nullptr;
    const char* error = nullptr;
};

inline int Red(uint32_t p) {
    return (p >> 16) & 0xFF;
}
inline int Green(uint32_t p) {
    return (p >> 8) & 0xFF;
}
inline int Blue(uint32_t p) {
    return p & 0xFF;
}
