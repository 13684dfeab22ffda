// A managed texture keeps no copy of its own once drawn; a later lock hands back the texels as
// written, in every format, and what that lock writes is drawn.
#include "d3d8_fixture.h"

#include <cstdint>
#include <vector>

namespace d3d8test {
namespace {

class TextureRelockTest : public DeviceTest {};

TEST_F(TextureRelockTest, ALockAfterDrawingSeesTheTexelsAsWritten) {
    const struct {
        D3DFORMAT format;
        UINT bytes;
    } formats[] = {{D3DFMT_A8R8G8B8, 4}, {D3DFMT_X8R8G8B8, 4}, {D3DFMT_R5G6B5, 2},
                   {D3DFMT_X1R5G5B5, 2}, {D3DFMT_A1R5G5B5, 2}, {D3DFMT_A4R4G4B4, 2}};
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    for (const auto& f : formats) {
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(device_->CreateTexture(8, 4, 2, 0, f.format, D3DPOOL_MANAGED, &texture), D3D_OK);
        // Level 0 and level 1, each a byte pattern that differs in every texel.
        std::vector<std::vector<uint8_t>> written;
        for (UINT level = 0; level < 2; ++level) {
            const UINT w = 8 >> level, h = 4 >> level;
            D3DLOCKED_RECT locked;
            ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
            std::vector<uint8_t> bytes;
            for (UINT y = 0; y < h; ++y)
                for (UINT x = 0; x < w * f.bytes; ++x) {
                    const uint8_t value = uint8_t(37 * (y * w * f.bytes + x) + 11 * level + 5);
                    static_cast<uint8_t*>(locked.pBits)[y * locked.Pitch + x] = value;
                    bytes.push_back(value);
                }
            texture->UnlockRect(level);
            written.push_back(bytes);
        }
        device_->SetTexture(0, texture);
        DrawRect(0, 0, 8, 4, 0xFFFFFFFF); // uploads both levels
        for (UINT level = 0; level < 2; ++level) {
            const UINT w = 8 >> level, h = 4 >> level;
            D3DLOCKED_RECT locked;
            ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
            std::vector<uint8_t> back;
            for (UINT y = 0; y < h; ++y)
                for (UINT x = 0; x < w * f.bytes; ++x)
                    back.push_back(static_cast<uint8_t*>(locked.pBits)[y * locked.Pitch + x]);
            texture->UnlockRect(level);
            // The X bits of the X formats are undefined on Direct3D: compare the others.
            if (f.format == D3DFMT_X8R8G8B8)
                for (size_t i = 3; i < back.size(); i += 4)
                    back[i] = written[level][i];
            if (f.format == D3DFMT_X1R5G5B5)
                for (size_t i = 1; i < back.size(); i += 2)
                    back[i] = uint8_t((back[i] & 0x7F) | (written[level][i] & 0x80));
            EXPECT_EQ(back, written[level]) << "format " << f.format << " level " << level;
        }
        // What a lock after drawing writes is drawn: texel (0, 0) of an opaque format white.
        if (f.format == D3DFMT_X8R8G8B8) {
            D3DLOCKED_RECT locked;
            ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
            static_cast<uint32_t*>(locked.pBits)[0] = 0xFFFFFFFF;
            texture->UnlockRect(0);
            DrawRect(0, 0, 8, 4, 0xFFFFFFFF);
            EXPECT_EQ(Pixel(0, 0), 0xFFFFFFFFu);
        }
        device_->SetTexture(0, nullptr);
        texture->Release();
    }
}

} // namespace
} // namespace d3d8test
