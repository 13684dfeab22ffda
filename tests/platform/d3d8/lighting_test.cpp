// Per-vertex lighting against the lighting equation computed here, on a quad whose four
// vertices see the same light, so that every pixel carries the vertex colour.
#include "d3d8_fixture.h"

#include <algorithm>
#include <cmath>

namespace d3d8test {
namespace {

struct Vec3 {
    float x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Normalize(Vec3 a) {
    return a * (1.0f / std::sqrt(Dot(a, a)));
}

D3DCOLOR ToColor(float r, float g, float b) {
    auto c = [](float v) {
        return static_cast<DWORD>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// The vertex (1, 1, 0.5) of the quad, in camera space (view and projection are identity).
const Vec3 kCorner = {1.0f, 1.0f, 0.5f};
const Vec3 kNormal = {0.0f, 0.0f, -1.0f};

class LightingTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        D3DMATERIAL8 material = {};
        material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
        material.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
        material.Power = 4.0f;
        material_ = material;
        device_->SetMaterial(&material_);
        device_->SetRenderState(D3DRS_AMBIENT, 0);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    }

    // Draws the full-screen quad lit, and returns the colour at the centre pixel.
    D3DCOLOR DrawQuad() {
        const ModelVertex quad[4] = {
            {-1, 1, 0.5f, kNormal.x, kNormal.y, kNormal.z, 0, 0},
            {1, 1, 0.5f, kNormal.x, kNormal.y, kNormal.z, 1, 0},
            {1, -1, 0.5f, kNormal.x, kNormal.y, kNormal.z, 1, 1},
            {-1, -1, 0.5f, kNormal.x, kNormal.y, kNormal.z, 0, 1},
        };
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        EXPECT_EQ(device_->SetVertexShader(kModelFvf), D3D_OK);
        EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ModelVertex)),
                  D3D_OK);
        const D3DCOLOR centre = Pixel(32, 32);
        EXPECT_LE(ColorDistance(Pixel(2, 2), centre), 1) << "the vertices were lit differently";
        return centre;
    }

    D3DMATERIAL8 material_;
};

TEST_F(LightingTest, DirectionalLightFollowsTheEquation) {
    D3DLIGHT8 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.2f, 0.2f, 0.8f, 0.0f};
    light.Ambient = {0.1f, 0.0f, 0.0f, 0.0f};
    light.Direction = {1.0f, -1.0f, 1.0f}; // not normalised: the device normalises it
    ASSERT_EQ(device_->SetLight(0, &light), D3D_OK);
    ASSERT_EQ(device_->LightEnable(0, TRUE), D3D_OK);
    device_->SetRenderState(D3DRS_AMBIENT, 0x00204060);
    const Vec3 L = Normalize({-1.0f, 1.0f, -1.0f});
    const float ndotl = std::max(0.0f, Dot(kNormal, L));
    const D3DCOLOR expected = ToColor(0x20 / 255.0f + 0.1f + 0.2f * ndotl,
                                      0x40 / 255.0f + 0.2f * ndotl, 0x60 / 255.0f + 0.8f * ndotl);
    EXPECT_LE(ColorDistance(DrawQuad(), expected), 2) << std::hex << expected;
}

TEST_F(LightingTest, PointLightAttenuatesAndStopsAtItsRange) {
    D3DLIGHT8 light = {};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1.0f, 0.6f, 0.25f, 0.0f};
    light.Position = {0.0f, 0.0f, -1.0f};
    light.Attenuation0 = 0.5f;
    light.Attenuation1 = 0.25f;
    light.Attenuation2 = 0.1f;
    light.Range = 3.0f;
    ASSERT_EQ(device_->SetLight(1, &light), D3D_OK);
    ASSERT_EQ(device_->LightEnable(1, TRUE), D3D_OK);
    const Vec3 toLight = Vec3{0.0f, 0.0f, -1.0f} - kCorner;
    const float d = std::sqrt(Dot(toLight, toLight));
    const float att = 1.0f / (0.5f + 0.25f * d + 0.1f * d * d);
    const float ndotl = Dot(kNormal, toLight * (1.0f / d));
    const D3DCOLOR expected = ToColor(att * ndotl, 0.6f * att * ndotl, 0.25f * att * ndotl);
    EXPECT_LE(ColorDistance(DrawQuad(), expected), 2) << std::hex << expected;

    light.Range = d - 0.01f; // every vertex now lies just beyond the range
    ASSERT_EQ(device_->SetLight(1, &light), D3D_OK);
    EXPECT_EQ(DrawQuad(), 0xFF000000u);
}

TEST_F(LightingTest, SpecularAddsOnlyWhenEnabledAndPowerZeroGivesFullColour) {
    D3DLIGHT8 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Specular = {0.5f, 0.25f, 1.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetLight(0, &light), D3D_OK);
    ASSERT_EQ(device_->LightEnable(0, TRUE), D3D_OK);
    EXPECT_EQ(DrawQuad(), 0xFF000000u) << "specular is off by default";

    device_->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    const Vec3 L = {0.0f, 0.0f, -1.0f};
    const Vec3 V = Normalize(kCorner * -1.0f); // local viewer
    const float ndoth = Dot(kNormal, Normalize(V + L));
    const float s = std::pow(ndoth, 4.0f);
    EXPECT_LE(ColorDistance(DrawQuad(), ToColor(0.5f * s, 0.25f * s, s)), 2);

    material_.Power = 0.0f;
    device_->SetMaterial(&material_);
    EXPECT_LE(ColorDistance(DrawQuad(), ToColor(0.5f, 0.25f, 1.0f)), 2);
}

TEST_F(LightingTest, WithoutLightsOnlyAmbientAndEmissiveRemain) {
    material_.Emissive = {0.25f, 0.0f, 0.0f, 0.0f};
    material_.Ambient = {0.0f, 1.0f, 0.5f, 1.0f};
    device_->SetMaterial(&material_);
    device_->SetRenderState(D3DRS_AMBIENT, 0xFF808080);
    EXPECT_LE(ColorDistance(DrawQuad(), ToColor(0.25f, 128 / 255.0f, 64 / 255.0f)), 2);
}

TEST_F(LightingTest, EnablingAnUnsetLightGivesTheDefaultWhiteLightAlongZ) {
    ASSERT_EQ(device_->LightEnable(3, TRUE), D3D_OK);
    D3DLIGHT8 light;
    ASSERT_EQ(device_->GetLight(3, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Direction.z, 1.0f);
    EXPECT_EQ(DrawQuad(), 0xFFFFFFFFu); // N.L = 1, white diffuse on a white material
}

TEST_F(LightingTest, VertexColoursFeedTheMaterialSources) {
    struct ColouredVertex {
        float x, y, z, nx, ny, nz;
        D3DCOLOR diffuse;
    };
    const D3DCOLOR c = 0xFF40C080;
    const ColouredVertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1, c},
                                    {1, 1, 0.5f, 0, 0, -1, c},
                                    {1, -1, 0.5f, 0, 0, -1, c},
                                    {-1, -1, 0.5f, 0, 0, -1, c}};
    ASSERT_EQ(device_->LightEnable(0, TRUE), D3D_OK); // default light, N.L = 1
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ColouredVertex)), D3D_OK);
    EXPECT_LE(ColorDistance(Pixel(32, 32), c), 1) << "diffuse comes from the vertex";
    device_->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ColouredVertex)), D3D_OK);
    EXPECT_EQ(Pixel(32, 32), 0xFFFFFFFFu) << "diffuse comes from the material";
}

} // namespace
} // namespace d3d8test
