// Clear, read-back, pre-transformed placement and the frame brackets.
#include "d3d8_fixture.h"

namespace d3d8test {
namespace {

TEST_P(DeviceRulesTest, ClearFillsTheBackBufferAndRectsLimitIt) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0),
              D3D_OK);
    EXPECT_EQ(Pixel(0, 0), 0xFF102030u);
    EXPECT_EQ(Pixel(63, 63), 0xFF102030u);
    const D3DRECT rect = {10, 20, 30, 40};
    ASSERT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Pixel(10, 20), 0xFFFF0000u);
    EXPECT_EQ(Pixel(29, 39), 0xFFFF0000u);
    EXPECT_EQ(Pixel(30, 39), 0xFF102030u);
    EXPECT_EQ(Pixel(29, 40), 0xFF102030u);
    EXPECT_EQ(Pixel(9, 20), 0xFF102030u);
    EXPECT_EQ(device_->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, PretransformedQuadCoversExactlyItsPixels) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    DrawRect(5, 7, 10, 3, 0xFF00FF00);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    for (int y = 5; y < 12; ++y)
        for (int x = 3; x < 17; ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 7 && y < 10;
            EXPECT_EQ(Pixel(x, y), inside ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
        }
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_P(DeviceRulesTest, SceneBracketsNest) {
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
}

} // namespace
} // namespace d3d8test
