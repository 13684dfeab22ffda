// The fixture of the device tests: one window and device per test, no GL error allowed and no
// generated program that fails to compile or link.
#pragma once

#include "support/test_device.h"

#include "d3d8_gl/gl_debug.h"

#include <gtest/gtest.h>

#include <cstring>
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

class DeviceTest : public ::testing::Test {
  protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 64;

    void SetUp() override {
        platform::d3d8_gl::ResetGlErrorCount();
        platform::d3d8_gl::ResetProgramFailureCount();
        ASSERT_TRUE(test_.Create(kWidth, kHeight)) << test_.error();
        device_ = test_.device();
        // A new depth buffer holds no defined values, as on Direct3D.
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }
    void TearDown() override {
        EXPECT_EQ(platform::d3d8_gl::GlErrorCount(), 0u) << "GL reported errors";
        EXPECT_EQ(platform::d3d8_gl::ProgramFailureCount(), 0u)
            << "a generated program failed to compile or link";
        test_.Release();
    }

    D3DCOLOR Pixel(int x, int y) { return test_.Pixel(x, y); }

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

    testsupport::TestDevice test_;
    IDirect3DDevice8* device_ = nullptr;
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
