// The fixtures of the device tests: one device per test. DeviceTest draws on the GL device in
// a window of its own, with no GL error allowed and no generated program that fails to compile
// or link. DeviceRulesTest holds the tests of Direct3D's rules, which every backend keeps: it
// runs each on the null device, which needs no display, and on the GL device where there is a
// display to open its window on; what a test reads of drawn pixels it checks where the backend
// draws.
#pragma once

#include "support/present_parameters.h"
#include "support/test_device.h"

#include "d3d8_gl/gl_debug.h"
#include "d3d8_null/null_direct3d.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

namespace d3d8test {

struct PretransformedVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
const DWORD kPretransformedFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct ModelVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
const DWORD kModelFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

inline D3DMATRIX IdentityMatrix() {
    D3DMATRIX m = {};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// The backend a device test runs on.
enum class DeviceKind { kNull, kGl };

inline std::ostream& operator<<(std::ostream& out, DeviceKind kind) {
    return out << (kind == DeviceKind::kNull ? "null" : "gl");
}

class DeviceFixture {
  protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 64;

    // Opens the device; a fatal failure when it cannot, or with `optional`, a skip of a GL
    // device where there is no display to open its window on.
    void Open(DeviceKind kind, bool optional) {
        kind_ = kind;
        if (kind == DeviceKind::kNull) {
            // The GL device's parameters, on no window.
            IDirect3D8* direct3D = platform::d3d8_null::CreateNullDirect3D();
            D3DPRESENT_PARAMETERS parameters = testsupport::WindowedPresent(kWidth, kHeight);
            direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                   D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device_);
            direct3D->Release(); // the device holds its own reference
            ASSERT_NE(device_, nullptr);
        } else {
            if (optional && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
                GTEST_SKIP() << "no display for the GL device's window";
            platform::d3d8_gl::ResetGlErrorCount();
            platform::d3d8_gl::ResetProgramFailureCount();
            ASSERT_TRUE(test_.Create(kWidth, kHeight)) << test_.error();
            device_ = test_.device();
        }
        // A new depth buffer holds no defined values, as on Direct3D.
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }
    void Close() {
        if (kind_ == DeviceKind::kGl && device_) {
            EXPECT_EQ(platform::d3d8_gl::GlErrorCount(), 0u) << "GL reported errors";
            EXPECT_EQ(platform::d3d8_gl::ProgramFailureCount(), 0u)
                << "a generated program failed to compile or link";
        }
        ReleaseDevice();
    }
    // Releases the test's reference to the device (and the GL device's window).
    void ReleaseDevice() {
        if (kind_ == DeviceKind::kGl)
            test_.Release();
        else if (device_)
            device_->Release();
        device_ = nullptr;
    }

    // Whether draws reach the back buffer's pixels (the null backend draws nothing).
    bool Rasterises() const { return kind_ == DeviceKind::kGl; }

    D3DCOLOR Pixel(int x, int y) {
        if (kind_ == DeviceKind::kGl)
            return test_.Pixel(x, y);
        D3DCOLOR value = 0;
        IDirect3DSurface8* surface = nullptr;
        if (!device_ || FAILED(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface)))
            return 0;
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            value = reinterpret_cast<const D3DCOLOR*>(static_cast<const BYTE*>(locked.pBits) +
                                                      y * locked.Pitch)[x];
            surface->UnlockRect();
        }
        surface->Release();
        return value;
    }

    // A pre-transformed quad covering pixels x..x+w-1, y..y+h-1 (Direct3D's pixel centres).
    void DrawRect(float x, float y, float w, float h, D3DCOLOR color, float z = 0.5f) {
        const PretransformedVertex quad[4] = {
            {x - 0.5f, y - 0.5f, z, 1.0f, color, 0.0f, 0.0f},
            {x + w - 0.5f, y - 0.5f, z, 1.0f, color, 1.0f, 0.0f},
            {x + w - 0.5f, y + h - 0.5f, z, 1.0f, color, 1.0f, 1.0f},
            {x - 0.5f, y + h - 0.5f, z, 1.0f, color, 0.0f, 1.0f},
        };
        ASSERT_EQ(device_->SetVertexShader(kPretransformedFvf), D3D_OK);
        ASSERT_EQ(
            device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(PretransformedVertex)),
            D3D_OK);
    }

    DeviceKind kind_ = DeviceKind::kGl;
    testsupport::TestDevice test_;
    IDirect3DDevice8* device_ = nullptr;
};

// The tests of what the GL device draws.
class DeviceTest : public ::testing::Test, public DeviceFixture {
  protected:
    void SetUp() override { Open(DeviceKind::kGl, false); }
    void TearDown() override { Close(); }
};

// The tests of Direct3D's rules, on every backend (rules_backends.cpp).
class DeviceRulesTest : public ::testing::TestWithParam<DeviceKind>, public DeviceFixture {
  protected:
    void SetUp() override { Open(GetParam(), true); }
    void TearDown() override { Close(); }
};

// A managed, write-only vertex buffer holding `vertices`, or null (with a failure) where the
// device refuses it.
template <typename Vertex>
IDirect3DVertexBuffer8* FilledVertexBuffer(IDirect3DDevice8* device,
                                           const std::vector<Vertex>& vertices, DWORD fvf) {
    IDirect3DVertexBuffer8* buffer = nullptr;
    const UINT bytes = UINT(vertices.size() * sizeof(Vertex));
    EXPECT_EQ(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &buffer),
              D3D_OK);
    if (!buffer)
        return nullptr;
    BYTE* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    if (data)
        std::memcpy(data, vertices.data(), bytes);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    return buffer;
}

// Channel distance of two colours (largest of the four channel differences).
inline int ColorDistance(D3DCOLOR a, D3DCOLOR b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        worst = d < 0 ? (-d > worst ? -d : worst) : (d > worst ? d : worst);
    }
    return worst;
}

} // namespace d3d8test
