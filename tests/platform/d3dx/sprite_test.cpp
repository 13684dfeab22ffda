// Screen sprites on the real device, checked on the pixels read back: placement one texel per
// pixel, the colour key, modulation, source rectangles, scaling and rotation, and the states
// put back on End.
#include "support/test_device.h"
#include "test_images.h"

#include <d3dx8.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr D3DCOLOR kBackground = 0xFF204060;

// 4 x 3 with one black texel that the key removes and one nearly black that it keeps.
const std::vector<uint32_t> kTexels = {
    0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, //
    0xFF000000, 0xFF010101, 0xFF808080, 0xFFFFFF00, //
    0xFF00FFFF, 0xFFFF00FF, 0xFF123456, 0xFFC0C0C0,
};

class SpriteTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(device_.Create(256, 256)) << device_.error();
        device = device_.device();
        testimages::WriteBmp24(dir_ / "sprite.bmp", 4, 3, kTexels);
        // As the title-screen sprites are made: full chain, opaque black keyed out.
        ASSERT_EQ(D3DXCreateTextureFromFileExA(device, (dir_ / "sprite.bmp").c_str(), D3DX_DEFAULT,
                                               D3DX_DEFAULT, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                               D3DX_DEFAULT, D3DX_DEFAULT, 0xFF000000, nullptr,
                                               nullptr, &texture),
                  D3D_OK);
        ASSERT_EQ(D3DXCreateSprite(device, &sprite), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        device->BeginScene();
    }
    void TearDown() override {
        if (device)
            device->EndScene();
        if (sprite) {
            EXPECT_EQ(sprite->Release(), 0u);
        }
        if (texture)
            texture->Release();
    }
    D3DCOLOR Pixel(int x, int y) { return device_.Pixel(x, y); }

    testsupport::TestDevice device_;
    testimages::ScratchDir dir_;
    IDirect3DDevice8* device = nullptr;
    IDirect3DTexture8* texture = nullptr;
    ID3DXSprite* sprite = nullptr;
};

TEST_F(SpriteTest, DrawsOneTexelPerPixelFromTheTranslationWithBlackKeyedOut) {
    ASSERT_EQ(sprite->Begin(), D3D_OK);
    D3DXVECTOR2 at(0, 128);
    ASSERT_EQ(sprite->Draw(texture, nullptr, nullptr, nullptr, 0, &at, 0xFFFFFFFF), D3D_OK);
    EXPECT_EQ(sprite->End(), 0);
    for (int y = 126; y < 133; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x < 4 && y >= 128 && y < 131;
            D3DCOLOR expected = inside ? kTexels[(y - 128) * 4 + x] : kBackground;
            if (expected == 0xFF000000)
                expected = kBackground; // keyed: the background shows through
            EXPECT_EQ(Pixel(x, y), expected) << x << "," << y;
        }
}

TEST_F(SpriteTest, ColourModulatesTexelsAndAlphaBlends) {
    D3DXVECTOR2 at(10, 10);
    sprite->Begin();
    sprite->Draw(texture, nullptr, nullptr, nullptr, 0, &at, 0xFF808080);
    at = D3DXVECTOR2(20, 10);
    sprite->Draw(texture, nullptr, nullptr, nullptr, 0, &at, 0x80FFFFFF);
    sprite->End();
    auto near = [](D3DCOLOR a, D3DCOLOR b) {
        for (int s = 0; s < 32; s += 8)
            if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > 2)
                return false;
        return true;
    };
    // White texel halved by the grey colour.
    EXPECT_PRED2(near, Pixel(13, 10), 0xFF808080u);
    EXPECT_PRED2(near, Pixel(10, 10), 0xFF800000u);
    // White at half opacity over the background: (0x20+0xFF)/2, (0x40+0xFF)/2, (0x60+0xFF)/2.
    EXPECT_PRED2(near, Pixel(23, 10), 0xFF8F9FAFu);
}

TEST_F(SpriteTest, SourceRectangleScalingAndRotation) {
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    sprite->Begin();
    // Texels (1, 0) to (2, 1), twice the size, at (40, 40).
    RECT rect = {1, 0, 3, 2};
    D3DXVECTOR2 scale(2, 2), at(40, 40);
    sprite->Draw(texture, &rect, &scale, nullptr, 0, &at, 0xFFFFFFFF);
    // A quarter turn about the top-left corner: +x goes down the screen.
    D3DXVECTOR2 turned(100, 100);
    RECT firstRow = {0, 0, 2, 1};
    sprite->Draw(texture, &firstRow, nullptr, nullptr, D3DX_PI / 2, &turned, 0xFFFFFFFF);
    sprite->End();

    EXPECT_EQ(Pixel(40, 40), kTexels[1]);
    EXPECT_EQ(Pixel(41, 41), kTexels[1]);
    EXPECT_EQ(Pixel(42, 40), kTexels[2]);
    EXPECT_EQ(Pixel(43, 41), kTexels[2]);
    EXPECT_EQ(Pixel(40, 42), kTexels[5]);
    EXPECT_EQ(Pixel(43, 43), kTexels[6]);
    EXPECT_EQ(Pixel(44, 40), kBackground);
    EXPECT_EQ(Pixel(40, 44), kBackground);

    EXPECT_EQ(Pixel(99, 100), kTexels[0]);
    EXPECT_EQ(Pixel(99, 101), kTexels[1]);
    EXPECT_EQ(Pixel(100, 100), kBackground);
    EXPECT_EQ(Pixel(99, 102), kBackground);
}

// The states a batch changes, set beforehand to values other than the sprite's.
struct CallerState {
    D3DRENDERSTATETYPE state;
    DWORD value;
};
const CallerState kCaller[] = {
    {D3DRS_ALPHABLENDENABLE, FALSE},  {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_ALPHAFUNC, D3DCMP_LESS},   {D3DRS_ALPHAREF, 7},
    {D3DRS_CULLMODE, D3DCULL_CW},     {D3DRS_LIGHTING, TRUE},
    {D3DRS_FOGENABLE, TRUE},          {D3DRS_ZENABLE, FALSE},
    {D3DRS_ZWRITEENABLE, FALSE},
};

TEST_F(SpriteTest, EndPutsBackEveryStateAndLeavesDepthAlone) {
    for (const CallerState& c : kCaller)
        device->SetRenderState(c.state, c.value);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    device->SetTexture(0, nullptr);

    for (bool ownBatch : {false, true}) {
        SCOPED_TRACE(ownBatch ? "Draw outside Begin/End" : "Begin, Draw, End");
        D3DXVECTOR2 at(0, 0);
        if (ownBatch) {
            EXPECT_EQ(sprite->Draw(texture, nullptr, nullptr, nullptr, 0, &at, 0xFFFFFFFF), D3D_OK);
        } else {
            ASSERT_EQ(sprite->Begin(), D3D_OK);
            DWORD value = 1;
            device->GetRenderState(D3DRS_ZENABLE, &value);
            EXPECT_EQ(value, DWORD(FALSE));
            device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
            EXPECT_EQ(value, DWORD(TRUE));
            sprite->Draw(texture, nullptr, nullptr, nullptr, 0, &at, 0xFFFFFFFF);
            EXPECT_EQ(sprite->End(), 0);
        }
        EXPECT_EQ(Pixel(0, 0), kTexels[0]);
        for (const CallerState& c : kCaller) {
            DWORD value = 0xDEAD;
            device->GetRenderState(c.state, &value);
            EXPECT_EQ(value, c.value) << "render state " << c.state;
        }
        DWORD value = 0;
        device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
        EXPECT_EQ(value, DWORD(D3DTOP_SELECTARG2));
        device->GetTextureStageState(0, D3DTSS_ADDRESSU, &value);
        EXPECT_EQ(value, DWORD(D3DTADDRESS_WRAP));
        device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
        EXPECT_EQ(value, DWORD(D3DTOP_MODULATE));
        device->GetVertexShader(&value);
        EXPECT_EQ(value, DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
        IDirect3DBaseTexture8* bound = reinterpret_cast<IDirect3DBaseTexture8*>(1);
        device->GetTexture(0, &bound);
        EXPECT_EQ(bound, nullptr);
        if (bound)
            bound->Release();
    }
}

TEST_F(SpriteTest, MisuseIsRefused) {
    EXPECT_LT(sprite->End(), 0);
    ASSERT_EQ(sprite->Begin(), D3D_OK);
    EXPECT_LT(sprite->Begin(), 0);
    EXPECT_LT(sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0xFFFFFFFF), 0);
    EXPECT_EQ(sprite->End(), 0);
    ID3DXSprite* none = reinterpret_cast<ID3DXSprite*>(1);
    EXPECT_LT(D3DXCreateSprite(nullptr, &none), 0);
    EXPECT_EQ(none, nullptr);
    IDirect3DDevice8* owner = nullptr;
    ASSERT_EQ(sprite->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, device);
    owner->Release();
}

} // namespace
