// Screen sprites on the real device: placement in pixels and black as transparency.
#include <gtest/gtest.h>

#include "render/sprite.h"

#include "bmp_file.h"
#include "render_test_device.h"

namespace {

// 16 by 8: a warm left half, a cool right half, a pure black and a nearly black pixel.
uint32_t ImagePixel(int x, int y) {
    // Only exact zero is meant to be see-through, so in the test below this pixel has to show the
    // clear colour.
    if (x == 3 && y == 2)
        return 0x00000000;
    // One step above black in each channel. It must be drawn as it is, which fails if black is
    // matched with a tolerance instead of exactly.
    if (x == 4 && y == 2)
        return 0x00010101;
    return x < 8 ? 0x00C83214 : 0x0014C8A0;
}

TEST(SpriteTest, LandsAtItsPixelPositionWithBlackTransparent) {
    RenderTestDevice real;
    ASSERT_NE(real.device(), nullptr) << real.error();
    const std::string path = TestImageDirectory() + "/sprite.bmp";
    ASSERT_TRUE(WriteBmp(path, 16, 8, ImagePixel));

    Sprite sprite;
    // Create answers false on success, hence ASSERT_FALSE here and EXPECT_TRUE for the absent file
    // below.
    ASSERT_FALSE(sprite.Create(real.device(), path.c_str()));
    const uint32_t clear = 0x00203040;
    IDirect3DDevice8* device = real.device();
    // The left edge, the top left corner, and odd coordinates in the open, where a half-pixel
    // shift or a filtered edge would change the compared pixels.
    for (const D3DXVECTOR2 at : {D3DXVECTOR2(0, 128), D3DXVECTOR2(0, 0), D3DXVECTOR2(37, 91)}) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000 | clear, 1.0f, 0);
        device->BeginScene();
        // The test turns blending on itself, with the source alpha deciding between image and
        // background. Black can only vanish while these states are set, so they come before Draw.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        EXPECT_EQ(sprite.Draw(at), S_OK);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->EndScene();
        const std::vector<uint32_t> frame = real.ReadBack();
        const int left = int(at.x), top = int(at.y);
        // The scan covers the 16 by 8 image and two pixels around it, so a sprite that is too
        // large or shifted is caught as well. At (37, 91) it runs over x 35 to 54 and y 89 to 100.
        for (int y = top - 2; y < top + 10; ++y)
            for (int x = std::max(left - 2, 0); x < left + 18; ++x) {
                // With the sprite at the top edge the scan starts at y = -2, which would index
                // before the frame. The x loop avoids the same problem by starting at 0 or later.
                if (y < 0)
                    continue;
                const bool inside = x >= left && x < left + 16 && y >= top && y < top + 8;
                uint32_t expected = clear;
                // Outside the image, and at its one zero pixel, the clear colour stays expected.
                if (inside && ImagePixel(x - left, y - top) != 0)
                    expected = ImagePixel(x - left, y - top);
                // The frame is a flat array, row after row, kWidth pixels each. Both expected
                // colours have a zero top byte, so the comparison relies on ReadBack giving pixels
                // without alpha.
                ASSERT_EQ(frame[y * RenderTestDevice::kWidth + x], expected)
                    << "pixel " << x << "," << y << " with the sprite at " << left << "," << top;
            }
    }
    sprite.Release();
    EXPECT_EQ(sprite.texture, nullptr);
    EXPECT_EQ(sprite.sprite, nullptr);
}

TEST(SpriteTest, MissingTextureFailsAndReleaseFreesOnlyWhatExists) {
    RenderTestDevice real;
    ASSERT_NE(real.device(), nullptr) << real.error();
    // Release has to cope with a sprite that never went through Create.
    Sprite never;
    never.Release();

    Sprite sprite;
    EXPECT_TRUE(sprite.Create(real.device(), (TestImageDirectory() + "/absent.bmp").c_str()));
    EXPECT_EQ(sprite.texture, nullptr);
    // The first call follows a failed Create, the second an earlier Release; neither may free
    // something twice.
    sprite.Release();
    sprite.Release();
    EXPECT_EQ(sprite.sprite, nullptr);
}

} // namespace
