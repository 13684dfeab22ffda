// A window and a windowed Direct3D 8 device for pixel tests.
//
//   testsupport::TestDevice d;
//   ASSERT_TRUE(d.Create(64, 64)) << d.error();   // window + device, back buffer 64x64
//   IDirect3DDevice8* device = d.device();        // borrowed; d releases it
//   ... device->Clear / BeginScene / DrawPrimitive / EndScene ...
//   D3DCOLOR c = d.Pixel(10, 20);                 // 0xAARRGGBB of back-buffer pixel (x, y)
//   std::vector<uint32_t> frame = d.ReadBack();   // every pixel as 0x00RRGGBB, rows top first
//   d.Release();                                  // or let the destructor do it
//
// The back buffer is D3DFMT_X8R8G8B8 (Pixel's alpha is 0xFF) with a D16 depth buffer, unless
// Create is given another format or a multisample type. Pixel reads what has been drawn so
// far (no Present needed). Needs an X display: run the tests under tools/with-xserver.sh.
#pragma once

#include "support/present_parameters.h"

#include <d3d8.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline LRESULT TestWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class TestDevice {
  public:
    TestDevice() = default;
    // Creates at once; device() is null and error() says why when that fails.
    TestDevice(UINT width, UINT height) { Create(width, height); }
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;
    ~TestDevice() { Release(); }

    // Opens a borderless window of width x height and a windowed device on it.
    bool Create(UINT width, UINT height, D3DFORMAT format = D3DFMT_X8R8G8B8,
                D3DMULTISAMPLE_TYPE samples = D3DMULTISAMPLE_NONE) {
        Release();
        width_ = width;
        height_ = height;
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = TestWindowProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClassName;
        RegisterClassA(&windowClass); // a second registration fails harmlessly
        window_ = CreateWindowExA(0, kClassName, "test device", WS_POPUP, 0, 0,
                                  static_cast<int>(width), static_cast<int>(height), nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
        if (!window_)
            return Fail("CreateWindowExA failed (is there an X display?)");
        ShowWindow(window_, SW_SHOW);
        direct3D_ = Direct3DCreate8(D3D_SDK_VERSION);
        if (!direct3D_)
            return Fail("Direct3DCreate8 failed");
        D3DPRESENT_PARAMETERS parameters =
            WindowedPresent(width, height).Format(format).Samples(samples);
        const HRESULT result =
            direct3D_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device_);
        if (FAILED(result))
            return Fail("CreateDevice failed");
        return true;
    }

    IDirect3DDevice8* device() const { return device_; }
    IDirect3D8* direct3D() const { return direct3D_; }
    HWND window() const { return window_; }
    const std::string& error() const { return error_; }

    // The back-buffer pixel at (x, y), top-left origin, as 0xAARRGGBB; 0 when unreadable.
    D3DCOLOR Pixel(int x, int y) const {
        D3DCOLOR value = 0;
        IDirect3DSurface8* surface = nullptr;
        if (!device_ || FAILED(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface)))
            return 0;
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            const BYTE* row = static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch;
            value = reinterpret_cast<const D3DCOLOR*>(row)[x];
            surface->UnlockRect();
        }
        surface->Release();
        return value;
    }

    // The whole back buffer as 0x00RRGGBB words, rows top first; empty when unreadable.
    std::vector<uint32_t> ReadBack() const {
        std::vector<uint32_t> pixels;
        IDirect3DSurface8* surface = nullptr;
        if (!device_ || FAILED(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface)))
            return pixels;
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            pixels.resize(size_t(width_) * height_);
            for (UINT y = 0; y < height_; ++y) {
                const uint32_t* row = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch);
                for (UINT x = 0; x < width_; ++x)
                    pixels[size_t(y) * width_ + x] = row[x] & 0x00FFFFFF;
            }
            surface->UnlockRect();
        }
        surface->Release();
        return pixels;
    }

    // Releases the device, the Direct3D object and the window (in that order).
    void Release() {
        if (device_) {
            device_->Release();
            device_ = nullptr;
        }
        if (direct3D_) {
            direct3D_->Release();
            direct3D_ = nullptr;
        }
        if (window_) {
            DestroyWindow(window_);
            window_ = nullptr;
        }
    }

  private:
    static constexpr const char* kClassName = "QuorvaneTestDevice";

    bool Fail(const char* what) {
        error_ = what;
        Release();
        return false;
    }

    UINT width_ = 0;
    UINT height_ = 0;
    HWND window_ = nullptr;
    IDirect3D8* direct3D_ = nullptr;
    IDirect3DDevice8* device_ = nullptr;
    std::string error_;
};

} // namespace testsupport
