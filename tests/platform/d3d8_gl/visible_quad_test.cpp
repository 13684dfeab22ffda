// Pre-transformed quads drawn only where their texture can show: the visible texels of a level,
// the rectangle a quad is held to, the draws that are left alone, and on the pixels read back,
// the same picture as a draw that is not held to anything.
#include "platform/d3d8/d3d8_fixture.h"

#include "d3d8_gl/visible_quad.h"
#include "d3d8_gl/visible_texels.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace d3d8test {
namespace {

using platform::d3d8_gl::FindVisibleQuadRect;
using platform::d3d8_gl::FindVisibleTexels;
using platform::d3d8_gl::TexelBounds;
using platform::d3d8_gl::TextureTexels;

TEST(VisibleTexels, BoundTheTexelsOfNonzeroAlphaInEachFormatWithAlpha) {
    // 6 x 3 texels, rows padded to 16 bytes for the 16-bit formats.
    struct Case {
        D3DFORMAT format;
        UINT bytes;
        uint32_t seen, unseen; // a texel of nonzero alpha, one of zero alpha
    } cases[] = {
        {D3DFMT_A8R8G8B8, 4, 0x01000000, 0x00FFFFFF},
        {D3DFMT_A4R4G4B4, 2, 0x1000, 0x0FFF},
        {D3DFMT_A1R5G5B5, 2, 0x8000, 0x7FFF},
    };
    for (const Case& c : cases) {
        const UINT pitch = 6 * c.bytes + 4;
        std::vector<uint8_t> texels(pitch * 3);
        auto put = [&](UINT x, UINT y, uint32_t value) {
            std::memcpy(&texels[y * pitch + x * c.bytes], &value, c.bytes);
        };
        for (UINT y = 0; y < 3; ++y)
            for (UINT x = 0; x < 6; ++x)
                put(x, y, c.unseen);
        // As left, top, right, bottom; all 0 when nothing shows.
        auto found = [&]() {
            TexelBounds b{1, 1, 1, 1};
            EXPECT_TRUE(FindVisibleTexels(c.format, texels.data(), 6, 3, pitch, &b));
            return b.empty() ? std::vector<UINT>{0, 0, 0, 0}
                             : std::vector<UINT>{b.left, b.top, b.right, b.bottom};
        };
        EXPECT_EQ(found(), (std::vector<UINT>{0, 0, 0, 0})) << c.format;
        put(4, 1, c.seen);
        put(2, 2, c.seen);
        EXPECT_EQ(found(), (std::vector<UINT>{2, 1, 5, 3})) << c.format;
        put(0, 0, c.seen);
        put(5, 0, c.seen);
        EXPECT_EQ(found(), (std::vector<UINT>{0, 0, 6, 3})) << c.format;
    }
    std::vector<uint8_t> opaque(64, 0);
    TexelBounds bounds;
    EXPECT_FALSE(FindVisibleTexels(D3DFMT_X8R8G8B8, opaque.data(), 4, 4, 16, &bounds));
    EXPECT_FALSE(FindVisibleTexels(D3DFMT_R5G6B5, opaque.data(), 4, 4, 8, &bounds));
}

constexpr UINT kTextureWidth = 32, kTextureHeight = 16;

// How a quad of the texture is placed: scaled, turned about its top-left corner, moved; `inset`
// moves the texture coordinates outward by that fraction (beyond 0 and 1 on each side).
struct Placement {
    const char* name;
    float x, y, scale, turn, inset;
};

class VisibleQuadTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        // The title screen's sprite states.
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        device_->SetRenderState(D3DRS_ALPHAREF, 0);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        device_->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device_->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
        ASSERT_EQ(device_->CreateTexture(kTextureWidth, kTextureHeight, 0, 0, D3DFMT_A8R8G8B8,
                                         D3DPOOL_MANAGED, &texture_),
                  D3D_OK);
    }
    void TearDown() override {
        if (texture_)
            texture_->Release();
        DeviceTest::TearDown();
    }

    // Every level transparent but for texels of the visible block [x0, x1) x [y0, y1) of
    // level 0, scaled down with the level.
    void Fill(UINT x0, UINT y0, UINT x1, UINT y1) {
        for (UINT level = 0; level < texture_->GetLevelCount(); ++level) {
            D3DSURFACE_DESC desc;
            texture_->GetLevelDesc(level, &desc);
            D3DLOCKED_RECT locked;
            ASSERT_EQ(texture_->LockRect(level, &locked, nullptr, 0), D3D_OK);
            for (UINT y = 0; y < desc.Height; ++y)
                for (UINT x = 0; x < desc.Width; ++x) {
                    const bool seen = (x << level) + (1u << level) > x0 && (x << level) < x1 &&
                                      (y << level) + (1u << level) > y0 && (y << level) < y1;
                    const uint32_t texel =
                        seen ? 0xFF000000u | (0x3Fu * (x + 1) << 16) | (0x27u * (y + 3) << 8) | 0x90
                             : 0x00FF00FFu;
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) +
                                                y * locked.Pitch)[x] = texel;
                }
            texture_->UnlockRect(level);
        }
    }

    void Corners(const Placement& p, PretransformedVertex quad[4]) const {
        const float w = kTextureWidth, h = kTextureHeight;
        const float corner[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        const float c = std::cos(p.turn), s = std::sin(p.turn);
        for (int i = 0; i < 4; ++i) {
            const float x = corner[i][0] * p.scale, y = corner[i][1] * p.scale;
            const float u = corner[i][0] / w, v = corner[i][1] / h;
            quad[i] = {p.x + x * c - y * s - 0.5f,
                       p.y + x * s + y * c - 0.5f,
                       0.5f,
                       1.0f,
                       0xFFFFFFFF,
                       u + (u - 0.5f) * 2.0f * p.inset,
                       v + (v - 0.5f) * 2.0f * p.inset};
        }
    }

    std::vector<uint32_t> Draw(const Placement& p) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
        device_->SetTexture(0, texture_);
        device_->SetVertexShader(kPretransformedFvf);
        PretransformedVertex quad[4];
        Corners(p, quad);
        EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(quad[0])), D3D_OK);
        return test_.ReadBack();
    }

    // The same picture drawn unheld: the texture's alpha replicated is its alpha, but the
    // argument is no longer the plain texture.
    std::vector<uint32_t> DrawUnheld(const Placement& p) {
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
        std::vector<uint32_t> pixels = Draw(p);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        return pixels;
    }

    IDirect3DTexture8* texture_ = nullptr;
};

const Placement kPlacements[] = {
    {"one texel per pixel", 8, 20, 1.0f, 0.0f, 0.0f},
    {"between pixels", 8.3f, 19.6f, 1.0f, 0.0f, 0.0f},
    {"magnified", 2, 4, 1.7f, 0.0f, 0.0f},
    {"minified", 20, 30, 0.45f, 0.0f, 0.0f},
    {"turned", 30, 2, 1.2f, 0.6f, 0.0f},
    {"coordinates past the edges", 4, 10, 1.5f, 0.0f, 0.25f},
    {"partly off the target", -20, 50, 1.4f, 0.0f, 0.0f},
};

TEST_F(VisibleQuadTest, HeldToTheVisibleTexelsTheQuadDrawsTheSamePixels) {
    struct Content {
        const char* name;
        UINT x0, y0, x1, y1;
    } contents[] = {
        {"a block inside", 11, 5, 19, 9},
        {"one texel", 7, 3, 8, 4},
        {"a block on the edges", 0, 9, 5, 16},
        {"nothing", 0, 0, 0, 0},
    };
    for (const Content& content : contents) {
        Fill(content.x0, content.y0, content.x1, content.y1);
        for (const Placement& p : kPlacements) {
            const std::vector<uint32_t> held = Draw(p), unheld = DrawUnheld(p);
            ASSERT_EQ(held.size(), size_t(kWidth) * kHeight);
            size_t differing = 0, shown = 0;
            for (size_t i = 0; i < held.size(); ++i) {
                differing += held[i] != unheld[i];
                shown += unheld[i] != 0x204060;
            }
            EXPECT_EQ(differing, 0u) << content.name << ", " << p.name;
            if (content.x1 > 0 && std::strcmp(p.name, "partly off the target") != 0) {
                EXPECT_GT(shown, 0u) << content.name << ", " << p.name << ": nothing drawn";
            }
        }
    }
}

TEST_F(VisibleQuadTest, AQuadIsHeldToItsVisibleTexelsOnlyWhereTheStatesDiscardTheRest) {
    Fill(10, 4, 14, 8);
    // What the backend notes of the texture's levels as they are handed to it.
    std::vector<std::vector<uint8_t>> copies;
    std::vector<platform::d3d8::TextureLevel> levels;
    for (UINT level = 0; level < texture_->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc;
        texture_->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture_->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        copies.emplace_back(size_t(desc.Width) * desc.Height * 4);
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(copies.back().data() + size_t(y) * desc.Width * 4,
                        static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch,
                        size_t(desc.Width) * 4);
        texture_->UnlockRect(level);
        levels.push_back({desc.Width, desc.Height, copies.back().data()});
    }
    TextureTexels texels;
    texels.Reset(levels.data(), UINT(levels.size()));
    texels.Record(D3DFMT_A8R8G8B8, levels.data(), (1u << levels.size()) - 1);
    const TextureTexels* texture = &texels;
    platform::d3d8::DeviceState state{};
    platform::d3d8::SetDefaultState(state, kWidth, kHeight, true, false);
    state.vertexShader = kPretransformedFvf;
    state.render[D3DRS_ALPHATESTENABLE] = TRUE;
    state.render[D3DRS_ALPHAFUNC] = D3DCMP_GREATER;
    state.stage[0][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    state.stage[0][D3DTSS_ADDRESSU] = D3DTADDRESS_CLAMP;
    state.stage[0][D3DTSS_ADDRESSV] = D3DTADDRESS_CLAMP;
    state.stage[0][D3DTSS_MIPFILTER] = D3DTEXF_LINEAR;
    PretransformedVertex quad[4];
    Corners({"", 100, 200, 1.0f, 0.0f, 0.0f}, quad);

    // One texel per pixel: the block's pixels with the margins the filters and rounding need.
    RECT rect{};
    ASSERT_TRUE(
        FindVisibleQuadRect(state, texture, D3DPT_TRIANGLEFAN, 4, quad, sizeof(quad[0]), &rect));
    EXPECT_LE(rect.left, 110);
    EXPECT_GE(rect.left, 106);
    EXPECT_GE(rect.right, 114);
    EXPECT_LE(rect.right, 118);
    EXPECT_LE(rect.top, 204);
    EXPECT_GE(rect.top, 200);
    EXPECT_GE(rect.bottom, 208);
    EXPECT_LE(rect.bottom, 212);

    // Anything that lets a zero-alpha fragment through, or breaks the linear mapping, is drawn
    // whole.
    struct Change {
        const char* name;
        bool render;
        DWORD stage, state, value;
    } changes[] = {
        {"no alpha test", true, 0, D3DRS_ALPHATESTENABLE, FALSE},
        {"a test zero passes", true, 0, D3DRS_ALPHAFUNC, D3DCMP_LESSEQUAL},
        {"alpha from the diffuse colour", false, 0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2},
        {"alpha added", false, 0, D3DTSS_ALPHAOP, D3DTOP_ADD},
        {"a second stage", false, 1, D3DTSS_COLOROP, D3DTOP_MODULATE},
        {"wrapping", false, 0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP},
        {"anisotropic filtering", false, 0, D3DTSS_MINFILTER, D3DTEXF_ANISOTROPIC},
        {"coordinate 0 interpolated the short way round", true, 0, D3DRS_WRAP0, 1},
        {"a texture transform", false, 0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2},
        {"another coordinate set", false, 0, D3DTSS_TEXCOORDINDEX, 1},
    };
    for (const Change& change : changes) {
        platform::d3d8::DeviceState changed = state;
        if (change.render)
            changed.render[change.state] = change.value;
        else
            changed.stage[change.stage][change.state] = change.value;
        EXPECT_FALSE(FindVisibleQuadRect(changed, texture, D3DPT_TRIANGLEFAN, 4, quad,
                                         sizeof(quad[0]), &rect))
            << change.name;
    }
    PretransformedVertex bent[4];
    std::memcpy(bent, quad, sizeof(bent));
    bent[2].rhw = 0.5f;
    EXPECT_FALSE(
        FindVisibleQuadRect(state, texture, D3DPT_TRIANGLEFAN, 4, bent, sizeof(bent[0]), &rect))
        << "perspective";
    std::memcpy(bent, quad, sizeof(bent));
    bent[2].u = 0.7f;
    EXPECT_FALSE(
        FindVisibleQuadRect(state, texture, D3DPT_TRIANGLEFAN, 4, bent, sizeof(bent[0]), &rect))
        << "coordinates not linear in the position";
    EXPECT_FALSE(
        FindVisibleQuadRect(state, texture, D3DPT_TRIANGLELIST, 3, quad, sizeof(quad[0]), &rect))
        << "a triangle";
    EXPECT_FALSE(
        FindVisibleQuadRect(state, nullptr, D3DPT_TRIANGLEFAN, 4, quad, sizeof(quad[0]), &rect))
        << "no texture";
    TextureTexels unknown;
    unknown.Reset(levels.data(), UINT(levels.size()));
    EXPECT_FALSE(
        FindVisibleQuadRect(state, &unknown, D3DPT_TRIANGLEFAN, 4, quad, sizeof(quad[0]), &rect))
        << "texels never handed over";
}

TEST_F(VisibleQuadTest, TexelsWrittenLaterAreDrawn) {
    Fill(2, 2, 4, 4);
    const Placement p = {"", 10, 10, 1.0f, 0.0f, 0.0f};
    Draw(p);
    // A texel far from the first block, written into the top level alone.
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture_->LockRect(0, &locked, nullptr, 0), D3D_OK);
    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + 12 * locked.Pitch)[28] =
        0xFFFFFFFF;
    texture_->UnlockRect(0);
    device_->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    Draw(p);
    EXPECT_LE(ColorDistance(Pixel(10 + 28, 10 + 12), 0xFFFFFFFF), 2);
}

} // namespace
} // namespace d3d8test
