// Blending, alpha test, depth and culling on pre-transformed quads.
#include "d3d8_fixture.h"

namespace d3d8test {
namespace {

struct BlendCase {
    const char* name;
    DWORD source, destination;
    D3DCOLOR background, colour, expected;
};

TEST_F(DeviceTest, BlendFactorPairsTheSystemUses) {
    const BlendCase cases[] = {
        {"SRCCOLOR/INVSRCCOLOR over black", D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR, 0xFF000000,
         0xFF808080, 0xFF404040},
        {"SRCCOLOR/INVSRCCOLOR over white", D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR, 0xFFFFFFFF,
         0xFF808080, 0xFFBFBFBF},
        {"SRCALPHA/INVSRCALPHA", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF0000FF, 0x40FF0000,
         0xFF4000BF},
        {"ONE/ONE", D3DBLEND_ONE, D3DBLEND_ONE, 0xFF204060, 0xFF102030, 0xFF306090},
        {"ONE/ZERO", D3DBLEND_ONE, D3DBLEND_ZERO, 0xFF204060, 0x00102030, 0xFF102030},
        {"DESTCOLOR/ZERO", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0xFF808080, 0xFF80FF00, 0xFF408000},
    };
    // No texture is bound, so the default alpha argument (the texture) would read one.
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (const BlendCase& c : cases) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, c.background, 1.0f, 0);
        device_->SetRenderState(D3DRS_SRCBLEND, c.source);
        device_->SetRenderState(D3DRS_DESTBLEND, c.destination);
        DrawRect(8, 8, 16, 16, c.colour);
        EXPECT_LE(ColorDistance(Pixel(16, 16), c.expected), 1)
            << c.name << ": " << std::hex << Pixel(16, 16);
        EXPECT_EQ(Pixel(30, 30), c.background | 0xFF000000u) << c.name;
    }
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawRect(8, 8, 16, 16, 0xFF808080);
    EXPECT_EQ(Pixel(16, 16), 0xFF808080u) << "blending off ignores the factors";
}

TEST_F(DeviceTest, AlphaTestWithReferenceEightKeepsEightAndDropsSeven) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE); // the vertex's alpha
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHAREF, 8);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    DrawRect(0, 0, 8, 8, 0x07FF0000);
    DrawRect(8, 0, 8, 8, 0x08FF0000);
    EXPECT_EQ(Pixel(4, 4), 0xFF000000u);
    EXPECT_EQ(Pixel(12, 4), 0xFFFF0000u);
    const struct {
        DWORD function;
        bool drawsSeven, drawsEight;
    } functions[] = {{D3DCMP_LESS, true, false},     {D3DCMP_EQUAL, false, true},
                     {D3DCMP_NOTEQUAL, true, false}, {D3DCMP_NEVER, false, false},
                     {D3DCMP_ALWAYS, true, true},    {D3DCMP_LESSEQUAL, true, true},
                     {D3DCMP_GREATER, false, false}};
    for (const auto& f : functions) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device_->SetRenderState(D3DRS_ALPHAFUNC, f.function);
        DrawRect(0, 0, 8, 8, 0x07FF0000);
        DrawRect(8, 0, 8, 8, 0x08FF0000);
        EXPECT_EQ(Pixel(4, 4) == 0xFFFF0000u, f.drawsSeven) << "function " << f.function;
        EXPECT_EQ(Pixel(12, 4) == 0xFFFF0000u, f.drawsEight) << "function " << f.function;
    }
}

TEST_F(DeviceTest, DepthFunctionAndDepthWrites) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawRect(0, 0, 16, 16, 0xFFFF0000, 0.5f);
    DrawRect(0, 0, 16, 16, 0xFF00FF00, 0.7f); // behind: LESSEQUAL rejects it
    EXPECT_EQ(Pixel(8, 8), 0xFFFF0000u);
    DrawRect(0, 0, 16, 16, 0xFF00FF00, 0.5f); // equal passes LESSEQUAL
    EXPECT_EQ(Pixel(8, 8), 0xFF00FF00u);

    device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    DrawRect(0, 0, 16, 16, 0xFF0000FF, 0.2f); // drawn, but leaves depth at 0.5
    EXPECT_EQ(Pixel(8, 8), 0xFF0000FFu);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    DrawRect(0, 0, 16, 16, 0xFFFFFF00, 0.4f);
    EXPECT_EQ(Pixel(8, 8), 0xFFFFFF00u);

    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    DrawRect(0, 0, 16, 16, 0xFFFFFFFF, 0.3f);
    EXPECT_EQ(Pixel(8, 8), 0xFFFFFF00u);
    DrawRect(0, 0, 16, 16, 0xFFFFFFFF, 0.6f);
    EXPECT_EQ(Pixel(8, 8), 0xFFFFFFFFu);

    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    DrawRect(0, 0, 16, 16, 0xFF00FFFF, 0.9f);
    EXPECT_EQ(Pixel(8, 8), 0xFF00FFFFu) << "z disabled draws regardless of depth";
}

TEST_F(DeviceTest, ClearWithoutTheZFlagKeepsDepth) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawRect(0, 0, 16, 16, 0xFFFF0000, 0.5f);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawRect(0, 0, 16, 16, 0xFF00FF00, 0.6f);
    EXPECT_EQ(Pixel(8, 8), 0xFF000000u) << "depth 0.5 survived the colour-only clear";
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    DrawRect(0, 0, 16, 16, 0xFF00FF00, 0.6f);
    EXPECT_EQ(Pixel(8, 8), 0xFF00FF00u);
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.55f, 0);
    DrawRect(0, 0, 16, 16, 0xFF0000FF, 0.6f);
    EXPECT_EQ(Pixel(8, 8), 0xFF00FF00u) << "cleared to depth 0.55";
}

TEST_F(DeviceTest, CullModesRemoveTheirWinding) {
    // Clockwise on screen: top-left, top-right, bottom-left.
    const PretransformedVertex clockwise[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                               {32, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                               {0, 32, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    const PretransformedVertex counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
    const struct {
        DWORD mode;
        bool drawsClockwise, drawsCounter;
    } cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
    device_->SetVertexShader(kPretransformedFvf);
    for (const auto& c : cases) {
        device_->SetRenderState(D3DRS_CULLMODE, c.mode);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(PretransformedVertex));
        EXPECT_EQ(Pixel(4, 4) == 0xFFFFFFFFu, c.drawsClockwise) << "cull " << c.mode;
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(PretransformedVertex));
        EXPECT_EQ(Pixel(4, 4) == 0xFFFFFFFFu, c.drawsCounter) << "cull " << c.mode;
    }
}

TEST_F(DeviceTest, TransformedGeometryLandsOnDirect3DsPixels) {
    // With identity transforms a quad from x = -1 to 0 covers the left half: pixel centres
    // sit at integer screen coordinates, so column 32 (centre at x = 0) is on the edge and
    // belongs to the right half by the top-left rule; columns 0 to 31 are covered.
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    struct V {
        float x, y, z;
    };
    const V quad[4] = {{-1, 1, 0.5f}, {0, 1, 0.5f}, {0, -1, 0.5f}, {-1, -1, 0.5f}};
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device_->SetVertexShader(D3DFVF_XYZ), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(V)), D3D_OK);
    EXPECT_EQ(Pixel(0, 10), 0xFFFFFFFFu) << "unlit without diffuse is opaque white";
    EXPECT_EQ(Pixel(31, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(32, 10), 0xFF000000u);
    EXPECT_EQ(Pixel(10, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(10, 63), 0xFFFFFFFFu);
}

} // namespace
} // namespace d3d8test
