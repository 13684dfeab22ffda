// The device's rules over the backend that draws nothing: no display, no window, no GL.
#include "d3d8_null/null_direct3d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using platform::d3d8_null::CreateNullDevice;
using platform::d3d8_null::NullBackendTotals;

struct Vertex {
    float x, y, z;
    DWORD color;
};
const DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

class NullDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        before_ = NullBackendTotals();
        device_ = CreateNullDevice(16, 8);
        ASSERT_NE(device_, nullptr);
    }
    void TearDown() override {
        if (device_) {
            EXPECT_EQ(device_->Release(), 0u);
        }
        const auto after = NullBackendTotals();
        EXPECT_EQ(after.buffers, before_.buffers) << "a buffer outlived its device";
        EXPECT_EQ(after.textures, before_.textures) << "a texture outlived its device";
    }

    std::vector<DWORD> ReadBack() {
        IDirect3DSurface8* surface = nullptr;
        EXPECT_EQ(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<DWORD> pixels(16 * 8);
        for (int y = 0; y < 8; ++y)
            std::memcpy(&pixels[y * 16], static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch,
                        16 * 4);
        surface->UnlockRect();
        surface->Release();
        return pixels;
    }

    IDirect3DVertexBuffer8* Buffer(UINT vertices) {
        IDirect3DVertexBuffer8* buffer = nullptr;
        EXPECT_EQ(device_->CreateVertexBuffer(vertices * sizeof(Vertex), 0, kFvf, D3DPOOL_MANAGED,
                                              &buffer),
                  D3D_OK);
        return buffer;
    }

    platform::d3d8_null::NullBackendCounts before_{};
    IDirect3DDevice8* device_ = nullptr;
};

TEST_F(NullDevice, ClearFillsTheViewportCutByEachRectangle) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    const D3DVIEWPORT8 viewport{4, 2, 8, 4, 0.0f, 1.0f}; // x 4..11, y 2..5
    ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
    const D3DRECT rects[] = {{0, 0, 6, 3}, {10, 4, 16, 8}};
    ASSERT_EQ(device_->Clear(2, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00u, 1.0f, 0),
              D3D_OK);
    const std::vector<DWORD> pixels = ReadBack();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool first = x >= 4 && x < 6 && y == 2;
            const bool second = x >= 10 && x < 12 && y >= 4 && y < 6;
            EXPECT_EQ(pixels[y * 16 + x], first || second ? 0xFF00FF00u : 0xFF0000FFu)
                << "at " << x << "," << y;
        }
}

TEST_F(NullDevice, BuffersKeepWhatWasWrittenThroughEveryKindOfLock) {
    IDirect3DVertexBuffer8* buffer = Buffer(4);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(NullBackendTotals().buffers, before_.buffers + 1);
    const DWORD flags[] = {0, D3DLOCK_DISCARD, D3DLOCK_NOOVERWRITE};
    for (DWORD flag : flags) {
        BYTE* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, flag), D3D_OK);
        for (UINT i = 0; i < 4 * sizeof(Vertex); ++i)
            data[i] = static_cast<BYTE>(i * 3 + flag);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        for (UINT i = 0; i < 4 * sizeof(Vertex); ++i)
            ASSERT_EQ(data[i], static_cast<BYTE>(i * 3 + flag)) << "flags " << flag;
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
    }
    EXPECT_EQ(buffer->Lock(0, 4 * sizeof(Vertex) + 1, nullptr, 0), D3DERR_INVALIDCALL);
    buffer->Release();
    EXPECT_EQ(NullBackendTotals().buffers, before_.buffers);
}

TEST_F(NullDevice, OnlyDrawsThatKeepTheRulesReachTheBackend) {
    IDirect3DVertexBuffer8* buffer = Buffer(6);
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(device_->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices),
              D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    const WORD values[6] = {0, 1, 2, 3, 4, 6}; // the last one is past the buffer's six vertices
    std::memcpy(data, values, sizeof(values));
    indices->Unlock();

    struct Case {
        const char* what;
        DWORD fvf;
        UINT stride;
        bool indexed;
        UINT first, primitives;
        HRESULT expected;
    };
    const Case cases[] = {
        {"no vertex format", 0, sizeof(Vertex), false, 0, 1, D3DERR_INVALIDCALL},
        {"stride below the format", kFvf, 12, false, 0, 1, D3DERR_INVALIDCALL},
        {"past the end of the stream", kFvf, sizeof(Vertex), false, 4, 1, D3DERR_INVALIDCALL},
        {"two triangles", kFvf, sizeof(Vertex), false, 0, 2, D3D_OK},
        {"no primitives", kFvf, sizeof(Vertex), false, 0, 0, D3D_OK},
        {"indices inside the stream", kFvf, sizeof(Vertex), true, 0, 1, D3D_OK},
        {"an index past the stream", kFvf, sizeof(Vertex), true, 3, 1, D3DERR_INVALIDCALL},
        {"more indices than the buffer", kFvf, sizeof(Vertex), true, 3, 2, D3DERR_INVALIDCALL},
    };
    ASSERT_EQ(device_->SetIndices(indices, 0), D3D_OK);
    for (const Case& c : cases) {
        device_->SetVertexShader(c.fvf);
        ASSERT_EQ(device_->SetStreamSource(0, buffer, c.stride), D3D_OK);
        const size_t draws = NullBackendTotals().draws;
        const HRESULT result =
            c.indexed
                ? device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 6, c.first, c.primitives)
                : device_->DrawPrimitive(D3DPT_TRIANGLELIST, c.first, c.primitives);
        EXPECT_EQ(result, c.expected) << c.what;
        const bool reached = c.expected == D3D_OK && c.primitives > 0;
        EXPECT_EQ(NullBackendTotals().draws, draws + (reached ? 1 : 0)) << c.what;
    }
    indices->Release();
    buffer->Release();
}

TEST_F(NullDevice, DrawingFromMemoryUnsetsStreamZero) {
    IDirect3DVertexBuffer8* buffer = Buffer(3);
    ASSERT_EQ(device_->SetVertexShader(kFvf), D3D_OK);
    ASSERT_EQ(device_->SetStreamSource(0, buffer, sizeof(Vertex)), D3D_OK);
    const Vertex triangle[3] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex)), D3D_OK);
    IDirect3DVertexBuffer8* stream = buffer;
    UINT stride = 1;
    ASSERT_EQ(device_->GetStreamSource(0, &stream, &stride), D3D_OK);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(stride, 0u);
    buffer->Release();
}

TEST_F(NullDevice, ReleasingTheDeviceLastGivesBackWhatItsResourcesHeld) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    IDirect3DVertexBuffer8* buffer = Buffer(3);
    ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
    EXPECT_EQ(NullBackendTotals().textures, before_.textures + 1);
    // Each resource holds a reference on the device; the device goes with the last of them.
    EXPECT_EQ(device_->Release(), 2u);
    device_ = nullptr;
    texture->Release();
    buffer->Release();
}

} // namespace

namespace {

// The null adapter reports the same modest memory on every host, so the texture budget (an
// eighth of it, 256 MiB) refuses alike wherever the tests and fuzz targets run.
TEST_F(NullDevice, TexturesTakeABudgetThatDoesNotDependOnTheHost) {
    const struct {
        UINT side, levels;
        HRESULT result;
    } cases[] = {
        {8192, 1, D3D_OK},                  // 256 MiB: the whole budget
        {8192, 0, D3DERR_OUTOFVIDEOMEMORY}, // and its mip chain beyond it
        {4096, 0, D3D_OK},
    };
    for (const auto& c : cases) {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(device_->CreateTexture(c.side, c.side, c.levels, 0, D3DFMT_A8R8G8B8,
                                         D3DPOOL_MANAGED, &texture),
                  c.result)
            << c.side << " " << c.levels;
        EXPECT_EQ(texture != nullptr, c.result == D3D_OK);
        if (texture)
            texture->Release();
    }
}

} // namespace
