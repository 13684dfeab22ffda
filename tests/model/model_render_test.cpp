// Model::Render and Release: the device calls per mesh on a recording device, and the effects on
// real pixels drawn by the real device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_test_support.h"
#include "support/test_device.h"

namespace model_test {
namespace {

// A model built by hand on the recording device: one buffer per mesh.
void Build(Model& model, CallRecordingDevice& device, const std::vector<int>& materialIndices,
           const std::vector<const char*>& materialNames) {
    model.meshCount = int(materialIndices.size());
    model.meshes = new Mesh[materialIndices.size()]();
    for (size_t i = 0; i < materialIndices.size(); ++i) {
        device.CreateVertexBuffer(96, D3DUSAGE_WRITEONLY, 0x112, D3DPOOL_DEFAULT,
                                  &model.meshes[i].vertexBuffer);
        model.meshes[i].materialIndex = materialIndices[i];
        model.meshes[i].triangleCount = int(i) + 1;
    }
    model.materialCount = int(materialNames.size());
    model.materials = new Material[materialNames.size()]();
    for (size_t i = 0; i < materialNames.size(); ++i) {
        Material& m = model.materials[i];
        const char* name = materialNames[i];
        m.material.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
        m.sphereMap = name[0] == '@';
        m.additive = name[0] && name[1] == '*';
        if (std::string(name).find("tex") != std::string::npos) {
            m.texture = device.MakeTexture(name);
            m.alphaTexture = device.MakeTexture("alpha");
        }
    }
    device.calls.clear();
}

const char* const kDefault = "SetMaterial(D 1 1 1 1, A 0 0 0 0, S 1 1 1 1, E 0 0 0 0, P 0)";
const char* const kHalf = "SetMaterial(D 0.5 0.5 0.5 1, A 0 0 0 0, S 0 0 0 0, E 0 0 0 0, P 0)";
const char* const kResetIndex = "SetTextureStageState(0, 11, 0x0)";
const char* const kBlendOff = "SetRenderState(27, 0)";

TEST(ModelRender, EachMeshSetsItsMaterialTextureAndEffectsThenResets) {
    CallRecordingDevice device;
    Model model;
    // Mesh 0: sphere-mapped and additive with a texture; 1: index -1; 2: plain, no texture;
    // 3: index equal to the material count.
    Build(model, device, {0, -1, 1, 2}, {"@*tex", "plain"});
    ScratchDirectory scratch;
    LogCapture log(scratch);
    ASSERT_EQ(model.Render(&device), 1);
    const std::vector<std::string> expected = {
        "SetVertexShader(0x112)",
        "SetTextureStageState(0, 24, 0x2)",
        "SetTextureStageState(0, 11, 0x10000)",
        "SetRenderState(27, 1)",
        "SetRenderState(19, 2)",
        "SetRenderState(20, 2)",
        kHalf,
        "SetTexture(0, @*tex)",
        "SetStreamSource(0, buffer 0, 32)",
        "DrawPrimitive(4, 0, 1)",
        kResetIndex,
        kBlendOff,
        kDefault,
        "SetTexture(0, none)",
        "SetStreamSource(0, buffer 1, 32)",
        "DrawPrimitive(4, 0, 2)",
        kResetIndex,
        kBlendOff,
        "SetTextureStageState(0, 11, 0x0)",
        kHalf,
        "SetTexture(0, none)",
        "SetStreamSource(0, buffer 2, 32)",
        "DrawPrimitive(4, 0, 3)",
        kResetIndex,
        kBlendOff,
        kDefault,
        "SetTexture(0, none)",
        "SetStreamSource(0, buffer 3, 32)",
        "DrawPrimitive(4, 0, 4)",
        kResetIndex,
        kBlendOff,
    };
    EXPECT_EQ(device.calls, expected);
    logfile.CloseLog();
    EXPECT_EQ(log.Text(), "");
}

TEST(ModelRender, FailuresStopDrawingWithTheirLines) {
    ScratchDirectory scratch;
    CallRecordingDevice device;
    Model model;
    Build(model, device, {0, 0, 0}, {"a*"});

    device.setVertexShaderResult = D3DERR_INVALIDCALL;
    {
        LogCapture log(scratch);
        EXPECT_EQ(model.Render(&device), 0);
        logfile.CloseLog();
        EXPECT_EQ(log.Text(), "MLD - Failed to set Vertex Shader for model rendering\n");
        EXPECT_EQ(device.calls, std::vector<std::string>{"SetVertexShader(0x112)"});
    }
    // Any other answer lets drawing go on.
    device.setVertexShaderResult = E_FAIL;
    device.failDrawNumber = 1;
    device.calls.clear();
    {
        LogCapture log(scratch);
        EXPECT_EQ(model.Render(&device), 0);
        logfile.CloseLog();
        EXPECT_EQ(log.Text(), "MDL - Failed draw vertices for model\n");
        EXPECT_EQ(device.draws, 2);
        // The failed mesh keeps its blending: the last call is the failed draw.
        EXPECT_EQ(device.calls.back(), "DrawPrimitive(4, 0, 2)");
    }

    // No meshes: the vertex format only.
    Model empty;
    device.calls.clear();
    EXPECT_EQ(empty.Render(&device), 1);
    EXPECT_EQ(device.calls, std::vector<std::string>{"SetVertexShader(0x112)"});

    model.Release();
    model.Release();
    EXPECT_EQ(model.meshCount, 0);
    EXPECT_EQ(model.materialCount, 0);
    EXPECT_EQ(model.materials, nullptr);
    EXPECT_EQ(device.LeakedObjects(), 0);
}

// A 24-bit BMP of width x 1 texels, colours 0xRRGGBB from left to right.
std::string RowBmp(const std::vector<uint32_t>& colours) {
    const uint32_t width = uint32_t(colours.size());
    const uint32_t row = (width * 3 + 3) & ~3u;
    std::string bmp(54 + row, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xff);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, uint32_t(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, 1);
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, row);
    for (uint32_t x = 0; x < width; ++x) {
        bmp[54 + 3 * x] = char(colours[x] & 0xff);
        bmp[54 + 3 * x + 1] = char((colours[x] >> 8) & 0xff);
        bmp[54 + 3 * x + 2] = char((colours[x] >> 16) & 0xff);
    }
    return bmp;
}

// A quad over x0..x1 of clip space at depth 0.5, every corner with the normal (nx, ny, nz)
// and the texture coordinates (u, v).
std::string QuadMesh(int materialIndex, float x0, float x1, float nx, float ny, float nz, float u,
                     float v) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "\"quad\" 0 %d\n4\n0 %g -1 0.5 %g %g -1\n0 %g 1 0.5 %g %g -1\n"
                  "0 %g 1 0.5 %g %g -1\n0 %g -1 0.5 %g %g -1\n1\n%g %g %g\n2\n"
                  "0 0 1 2 0 0 0 1\n0 0 2 3 0 0 0 1\n",
                  materialIndex, x0, u, v, x0, u, v, x1, u, v, x1, u, v, nx, ny, nz);
    return text;
}

std::string PixelMaterial(const char* name, const char* texture) {
    return std::string("\"") + name + "\"\n1 1 1 1\n1 1 1 1\n0 0 0 1\n0 0 0 1\n0\n1\n\"" + texture +
           "\"\n\"\"\n";
}

class ModelPixels : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!d.Create(64, 64))
            GTEST_SKIP() << "no device: " << d.error();
        device = d.device();
        D3DMATRIX identity = {};
        identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    // Loads the model text with its textures beside it; draws it over `clear`.
    void Draw(Model& model, const std::string& text, D3DCOLOR clear) {
        const std::string path = scratch.Write("model.txt", text);
        LogCapture log(scratch);
        ASSERT_EQ(model.Load(device, path.c_str(), 1.0f), 1);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
        device->BeginScene();
        EXPECT_EQ(model.Render(device), 1);
        device->EndScene();
        logfile.CloseLog();
        EXPECT_EQ(log.Text(), "");
    }
    std::string Header(int meshes) {
        return "// MilkShape 3D ASCII\nFrames: 1\nFrame: 1\nMeshes: " + std::to_string(meshes) +
               "\n";
    }

    testsupport::TestDevice d;
    IDirect3DDevice8* device = nullptr;
    ScratchDirectory scratch;
};

TEST_F(ModelPixels, AdditiveMeshAddsToTheColourBeneath) {
    scratch.Write("add.bmp", RowBmp({0x402010, 0x402010}));
    Model model;
    Draw(model,
         Header(1) + QuadMesh(0, -1, 0, 0, 0, -1, 0.5f, 0.5f) + "Materials: 1\n" +
             PixelMaterial("a*dd", "add.bmp"),
         0xFF204060);
    EXPECT_EQ(d.Pixel(16, 32) & 0xFFFFFF, 0x606070u); // 20 40 60 + 40 20 10
    EXPECT_EQ(d.Pixel(48, 32) & 0xFFFFFF, 0x204060u); // outside the quad
}

TEST_F(ModelPixels, SphereMappedMeshTakesItsCoordinatesFromCameraSpaceNormals) {
    // Left half red, right half blue. The vertices' own u says "left", the normals "right",
    // then the other way round for the second quad.
    scratch.Write("sphere.bmp", RowBmp({0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF,
                                        0x0000FF, 0x0000FF}));
    Model model;
    Draw(model,
         Header(2) + QuadMesh(0, -1, 0, 0.75f, 0, 0, 0.25f, 0) +
             QuadMesh(0, 0, 1, 0.25f, 0, 0, 0.75f, 0) + "Materials: 1\n" +
             PixelMaterial("@sphere", "sphere.bmp"),
         0xFF000000);
    EXPECT_EQ(d.Pixel(16, 32) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(d.Pixel(48, 32) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ModelPixels, MaterialIndexMinusOneDrawsWithTheDefaultMaterialAndNoTexture) {
    scratch.Write("red.bmp", RowBmp({0xFF0000, 0xFF0000}));
    const std::string text = Header(2) + QuadMesh(0, -1, 0, 0, 0, -1, 0.5f, 0.5f) +
                             QuadMesh(-1, 0, 1, 0, 0, -1, 0.5f, 0.5f) + "Materials: 1\n" +
                             PixelMaterial("plain", "red.bmp");
    // Unlit, an untextured mesh is white: the red texture of the mesh before is not bound.
    Model unlit;
    Draw(unlit, text, 0xFF000080);
    EXPECT_EQ(d.Pixel(16, 32) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(d.Pixel(48, 32) & 0xFFFFFF, 0xFFFFFFu);

    // Lit by white ambient light alone, the default material (no ambient, no emission) is
    // black, while the file's material (ambient 1) shows its texture.
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    Model lit;
    Draw(lit, text, 0xFF000080);
    EXPECT_EQ(d.Pixel(16, 32) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(d.Pixel(48, 32) & 0xFFFFFF, 0x000000u);
}

} // namespace
} // namespace model_test
