// A managed texture keeps no copy of its own once drawn, nor a level once it was written as a
// whole; a later lock hands back the texels as written, in every format, and what that lock
// writes is drawn.
#include "d3d8_fixture.h"

#include <cstdint>
#include <vector>

namespace d3d8test {
namespace {

TEST_P(DeviceRulesTest, ALockAfterDrawingSeesTheTexelsAsWritten) {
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
            if (Rasterises()) {
                EXPECT_EQ(Pixel(0, 0), 0xFFFFFFFFu);
            }
        }
        device_->SetTexture(0, nullptr);
        texture->Release();
    }
}

// A level locked as a whole goes to the backend at its unlock; a lock of part of a level waits
// for the draw. Between them, a lock sees the texels as last written, before anything is drawn.
TEST_P(DeviceRulesTest, ALockBeforeAnyDrawSeesEveryWriteSoFar) {
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    auto texelsOf = [&](DWORD flags) {
        D3DLOCKED_RECT locked;
        std::vector<uint32_t> texels;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, flags), D3D_OK);
        for (UINT y = 0; y < 4; ++y)
            for (UINT x = 0; x < 4; ++x)
                texels.push_back(reinterpret_cast<const uint32_t*>(
                    static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x]);
        texture->UnlockRect(0);
        return texels;
    };
    // The whole level, then the same again through a rectangle as large as the level.
    std::vector<uint32_t> expected(16);
    const RECT all = {0, 0, 4, 4};
    for (const RECT* whole : {static_cast<const RECT*>(nullptr), &all}) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, whole, 0), D3D_OK);
        for (UINT y = 0; y < 4; ++y)
            for (UINT x = 0; x < 4; ++x) {
                const uint32_t value =
                    0xFF000000u | (whole ? 0x00400000u : 0x00001000u) | (y * 4 + x) * 0x010101u;
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) +
                                            y * locked.Pitch)[x] = value;
                expected[y * 4 + x] = value;
            }
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        EXPECT_EQ(texelsOf(D3DLOCK_READONLY), expected);
    }
    // One texel through a rectangle: kept until the draw, and seen by the next lock meanwhile.
    const RECT one = {2, 1, 3, 2};
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, &one, 0), D3D_OK);
    *static_cast<uint32_t*>(locked.pBits) = 0xFF00FF00u;
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    expected[1 * 4 + 2] = 0xFF00FF00u;
    EXPECT_EQ(texelsOf(D3DLOCK_READONLY), expected);
    EXPECT_EQ(texelsOf(0), expected); // a whole lock that writes nothing new
    // Drawn, every texel is where it was written.
    device_->SetTexture(0, texture);
    DrawRect(0, 0, 4, 4, 0xFFFFFFFF);
    for (UINT y = 0; y < 4 && Rasterises(); ++y)
        for (UINT x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(int(x), int(y)), expected[y * 4 + x]) << x << "," << y;
    device_->SetTexture(0, nullptr);
    texture->Release();
}

} // namespace
} // namespace d3d8test
