// Fog on real pixels against the fog formulas computed here: vertex fog on depth and on range,
// pixel fog on z and on w, the factor a pre-transformed vertex carries in its specular alpha,
// and where fog falls in the pipeline (after the specular sum, before alpha blending).
#include "d3d8_fixture.h"

#include <cmath>
#include <cstring>

namespace d3d8test {
namespace {

DWORD Bits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The fog factor of a formula at distance d (start 0, end `end`, density 1).
float Factor(DWORD mode, float d, float end) {
    switch (mode) {
    case D3DFOG_EXP:
        return std::exp(-d);
    case D3DFOG_EXP2:
        return std::exp(-d * d);
    default:
        return std::fmin(1.0f, std::fmax(0.0f, (end - d) / end));
    }
}

// A channel of `value` fogged towards white by factor f.
int Fogged(int value, float f) {
    return static_cast<int>(std::lround(value * f + 255.0f * (1.0f - f)));
}

struct Vertex {
    float x, y, z;
    D3DCOLOR diffuse, specular;
};
const DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;

struct TransformedVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
};
const DWORD kTransformedFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;

enum class Source {
    kVertex,
    kRange,
    kTableZ,
    kTableW,
    kTransformedTable,
    kTransformedTableW,
    kSpecularAlpha
};

struct FogCase {
    const char* name;
    Source source;
    DWORD mode;
    float end;
    float distance; // what the formula is evaluated at
};

// The quad over the whole target: at camera depth 0.5 under identity matrices (z = 0.5 in
// device space too); at camera depth 2 under a perspective projection whose w is that depth;
// its corners at distance 1.5 from the eye for range fog.
const FogCase kCases[] = {
    {"vertex linear on depth", Source::kVertex, D3DFOG_LINEAR, 1.0f, 0.5f},
    {"vertex exp on depth", Source::kVertex, D3DFOG_EXP, 1.0f, 0.5f},
    {"vertex exp2 on depth", Source::kVertex, D3DFOG_EXP2, 1.0f, 0.5f},
    {"vertex linear on range", Source::kRange, D3DFOG_LINEAR, 4.0f, 1.5f},
    {"table linear on z", Source::kTableZ, D3DFOG_LINEAR, 1.0f, 0.5f},
    {"table exp on z", Source::kTableZ, D3DFOG_EXP, 1.0f, 0.5f},
    {"table exp2 on z", Source::kTableZ, D3DFOG_EXP2, 1.0f, 0.5f},
    {"table linear on w", Source::kTableW, D3DFOG_LINEAR, 4.0f, 2.0f},
    {"table exp on w", Source::kTableW, D3DFOG_EXP, 4.0f, 2.0f},
    {"table linear, pre-transformed z", Source::kTransformedTable, D3DFOG_LINEAR, 1.0f, 0.5f},
    // RHW 0.5 under the perspective projection: eye-relative depth 2, from 1/RHW.
    {"table linear, pre-transformed w", Source::kTransformedTableW, D3DFOG_LINEAR, 4.0f, 2.0f},
    {"pre-transformed specular alpha", Source::kSpecularAlpha, D3DFOG_NONE, 1.0f, 0.0f},
};

class FogTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device_->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device_->SetRenderState(D3DRS_FOGCOLOR, 0xFFFFFFFF);
        device_->SetRenderState(D3DRS_FOGSTART, Bits(0.0f));
        device_->SetRenderState(D3DRS_FOGDENSITY, Bits(1.0f));
    }

    // The model quad over the target at camera depth `depth`, the eye at the origin.
    void DrawModelQuad(float depth, D3DCOLOR diffuse, D3DCOLOR specular) {
        const float s = depth == 0.5f ? 1.0f : depth / 1.5f; // a 1.5 focal length for depth 2
        const Vertex quad[4] = {{-s, s, depth, diffuse, specular},
                                {s, s, depth, diffuse, specular},
                                {s, -s, depth, diffuse, specular},
                                {-s, -s, depth, diffuse, specular}};
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(device_->SetVertexShader(kFvf), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex)), D3D_OK);
    }

    void DrawTransformedQuad(D3DCOLOR diffuse, D3DCOLOR specular, float rhw = 1.0f) {
        const float w = kWidth - 0.5f, h = kHeight - 0.5f;
        const TransformedVertex quad[4] = {{-0.5f, -0.5f, 0.5f, rhw, diffuse, specular},
                                           {w, -0.5f, 0.5f, rhw, diffuse, specular},
                                           {w, h, 0.5f, rhw, diffuse, specular},
                                           {-0.5f, h, 0.5f, rhw, diffuse, specular}};
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(device_->SetVertexShader(kTransformedFvf), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(TransformedVertex)),
                  D3D_OK);
    }

    void SetPerspective() {
        D3DMATRIX p = {};
        p._11 = p._22 = 1.5f;
        p._33 = 10.0f / 9.5f;
        p._34 = 1.0f;
        p._43 = -0.5f * 10.0f / 9.5f;
        device_->SetTransform(D3DTS_PROJECTION, &p);
    }
};

TEST_F(FogTest, EachSourceAndFormulaGivesTheDocumentedFactor) {
    for (const FogCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const D3DMATRIX identity = IdentityMatrix();
        device_->SetTransform(D3DTS_PROJECTION, &identity);
        const bool table = c.source == Source::kTableZ || c.source == Source::kTableW ||
                           c.source == Source::kTransformedTable ||
                           c.source == Source::kTransformedTableW;
        device_->SetRenderState(D3DRS_FOGTABLEMODE, table ? c.mode : DWORD(D3DFOG_NONE));
        device_->SetRenderState(D3DRS_FOGVERTEXMODE, table ? DWORD(D3DFOG_NONE) : c.mode);
        device_->SetRenderState(D3DRS_RANGEFOGENABLE, c.source == Source::kRange);
        device_->SetRenderState(D3DRS_FOGEND, Bits(c.end));
        float f = Factor(c.mode, c.distance, c.end);
        switch (c.source) {
        case Source::kTableW:
            SetPerspective();
            DrawModelQuad(2.0f, 0xFF404040, 0);
            break;
        case Source::kTransformedTable:
            DrawTransformedQuad(0xFF404040, 0);
            break;
        case Source::kTransformedTableW:
            SetPerspective();
            DrawTransformedQuad(0xFF404040, 0, 0.5f);
            break;
        case Source::kSpecularAlpha:
            DrawTransformedQuad(0xFF404040, 0x40000000);
            f = 0x40 / 255.0f;
            break;
        default:
            DrawModelQuad(0.5f, 0xFF404040, 0);
            break;
        }
        const int expected = Fogged(0x40, f);
        const D3DCOLOR want = 0xFF000000u | expected << 16 | expected << 8 | expected;
        EXPECT_LE(ColorDistance(Pixel(32, 32), want), 2)
            << std::hex << "drawn " << Pixel(32, 32) << ", the formula gives " << want;
    }
}

TEST_F(FogTest, PixelFogOnZReadsTheDepthBeforeTheViewportsRange) {
    // z 0.5 under a viewport of depth range 0.5 to 1 (0.75 in the depth buffer): the linear
    // factor of 0.5, as with the whole range.
    device_->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device_->SetRenderState(D3DRS_FOGEND, Bits(1.0f));
    D3DVIEWPORT8 viewport = {0, 0, kWidth, kHeight, 0.5f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
    DrawTransformedQuad(0xFF404040, 0);
    const int expected = Fogged(0x40, 0.5f);
    const D3DCOLOR want = 0xFF000000u | expected << 16 | expected << 8 | expected;
    EXPECT_LE(ColorDistance(Pixel(32, 32), want), 2)
        << std::hex << "drawn " << Pixel(32, 32) << ", the formula gives " << want;
}

TEST_F(FogTest, OffOrWithoutFormulaLeavesTheColour) {
    // Fog off whatever the modes; fog on a model quad with both modes NONE and no specular
    // alpha of its own to take the factor from (the vertex's specular alpha is 0xFF).
    struct Case {
        DWORD enable, table, vertex;
    } cases[] = {{FALSE, D3DFOG_LINEAR, D3DFOG_NONE},
                 {FALSE, D3DFOG_NONE, D3DFOG_EXP},
                 {TRUE, D3DFOG_NONE, D3DFOG_NONE}};
    device_->SetRenderState(D3DRS_FOGEND, Bits(1.0f));
    for (const Case& c : cases) {
        device_->SetRenderState(D3DRS_FOGENABLE, c.enable);
        device_->SetRenderState(D3DRS_FOGTABLEMODE, c.table);
        device_->SetRenderState(D3DRS_FOGVERTEXMODE, c.vertex);
        DrawModelQuad(0.5f, 0xFF404040, 0xFF000000);
        EXPECT_LE(ColorDistance(Pixel(32, 32), 0xFF404040), 1) << std::hex << Pixel(32, 32);
    }
}

TEST_F(FogTest, FogFollowsTheSpecularSumAndPrecedesAlphaBlending) {
    device_->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device_->SetRenderState(D3DRS_FOGEND, Bits(1.0f));
    device_->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Over black: ((0x40 + 0x20) fogged by 0.5 towards white) * alpha 0x80 / 255, the alpha
    // itself untouched by fog.
    DrawModelQuad(0.5f, 0x80404040, 0x00202020);
    const int fogged = Fogged(0x60, 0.5f);
    const int expected = static_cast<int>(std::lround(fogged * 128.0f / 255.0f));
    const D3DCOLOR want = 0xFF000000u | expected << 16 | expected << 8 | expected;
    EXPECT_LE(ColorDistance(Pixel(32, 32) | 0xFF000000u, want), 2)
        << std::hex << "drawn " << Pixel(32, 32) << ", expected " << want;
}

TEST_F(FogTest, CapsReportTheFogThatIsDrawn) {
    D3DCAPS8 caps;
    ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
    const DWORD fog = D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGRANGE |
                      D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG;
    EXPECT_EQ(caps.RasterCaps & fog, fog);
}

} // namespace
} // namespace d3d8test
