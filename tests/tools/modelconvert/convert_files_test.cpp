// quorvane-convert on what it writes, as text: a binary MilkShape file passes through with its
// own coordinates, winding and texture coordinates; scales, fits, effects and names come out
// as asked; and it refuses what it cannot do, saying why, without writing a file the program
// would not load.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "check_test_support.h"
#include "convert_support.h"
#include "d3d8_null/null_direct3d.h"
#include "gltf_file.h"
#include "model/model.h"

namespace converttest {
namespace {

using checktest::Scratch;

// A binary MilkShape file of one triangle in one group with one material; corners as given.
std::string Ms3dTriangle(const float (&corners)[3][3], const float (&st)[3][2]) {
    std::string b = "MS3D000000";
    auto put = [&](const void* data, size_t size) {
        b.append(static_cast<const char*>(data), size);
    };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    auto i32 = [&](int32_t v) { put(&v, 4); };
    auto f32 = [&](float v) { put(&v, 4); };
    auto byte = [&](uint8_t v) { put(&v, 1); };
    auto name = [&](const char* text, size_t size) {
        std::string field(size, '\0');
        std::memcpy(&field[0], text, std::strlen(text));
        b += field;
    };
    i32(4);
    u16(3);
    for (const auto& c : corners) {
        byte(0);
        f32(c[0]), f32(c[1]), f32(c[2]);
        byte(0xFF); // no bone
        byte(1);
    }
    u16(1);
    u16(0);
    u16(0), u16(1), u16(2);
    for (int k = 0; k < 3; ++k)
        f32(0), f32(0), f32(1);
    for (int k = 0; k < 3; ++k)
        f32(st[k][0]);
    for (int k = 0; k < 3; ++k)
        f32(st[k][1]);
    byte(1);
    byte(0);
    u16(1);
    byte(0);
    name("tri", 32);
    u16(1);
    u16(0);
    byte(0);
    u16(1);
    name("skin", 32);
    for (int i = 0; i < 16; ++i)
        f32(i % 4 == 3 ? 1.0f : 0.5f);
    f32(0), f32(1);
    byte(0);
    name("", 128);
    name("", 128);
    f32(24), f32(1);
    i32(1);
    u16(0);
    return b;
}

// The vertex lines of the file's first mesh, as x y z u v.
std::vector<std::vector<float>> Vertices(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && line.rfind("Meshes:", 0) != 0) {
    }
    std::getline(in, line); // the mesh line
    int count = 0;
    in >> count;
    std::vector<std::vector<float>> vertices;
    for (int i = 0; i < count; ++i) {
        int flags, bone;
        float x, y, z, u, v;
        in >> flags >> x >> y >> z >> u >> v >> bone;
        vertices.push_back({x, y, z, u, v});
    }
    return vertices;
}

TEST(ConvertFiles, ABinaryMilkShapeFilePassesWithItsOwnCoordinates) {
    Scratch scratch;
    const float corners[3][3] = {{0, 0, 0}, {1, 0, 2}, {0, 1, 3}};
    const float st[3][2] = {{0, 0}, {1, 0.25f}, {0.5f, 1}};
    const std::string in = scratch.Write("tri.ms3d", Ms3dTriangle(corners, st));
    const std::string out = scratch.path + "/tri.txt";
    const ToolRun run = RunTool("quorvane-convert", Q(in) + " " + Q(out));
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const std::string text = ReadText(out);
    const auto vertices = Vertices(text);
    ASSERT_EQ(vertices.size(), 3u) << text;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(vertices[size_t(k)], (std::vector<float>{corners[k][0], corners[k][1],
                                                           corners[k][2], st[k][0], st[k][1]}));
    }
    EXPECT_NE(text.find("\n0 0 1 2 0 1 2 1\n"), std::string::npos) << text; // the file's order
    EXPECT_NE(text.find("\"skin\"\n0.500000 0.500000 0.500000 1.000000\n"), std::string::npos)
        << text;
}

TEST(ConvertFiles, ScaleAndFitPlaceTheModel) {
    Scratch scratch;
    GltfMaterial white;
    white.name = "white";
    const std::string in = scratch.Write("cube.gltf", GltfText({Cube(10)}, {white}));
    const struct {
        const char* options;
        float lo[3], hi[3]; // the bounds expected, NaN where any value serves
    } cases[] = {
        {"", {-10, -10, -10}, {10, 10, 10}},
        {"--scale 0.5", {-5, -5, -5}, {5, 5, 5}},
        // The level stands on y = 0 about the start camera, at its own size.
        {"--fit level", {-10, 0, -10}, {10, 20, 10}},
        // The boxes about the origin, the sky's corners at half the far plane, the clouds'
        // turning corners within three tenths of it.
        {"--fit sky", {-288.675f, -288.675f, -288.675f}, {288.675f, 288.675f, 288.675f}},
        {"--fit clouds", {-173.205f, -173.205f, -173.205f}, {173.205f, 173.205f, 173.205f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string out = scratch.path + "/cube.txt";
        const ToolRun run =
            RunTool("quorvane-convert", std::string(c.options) + " " + Q(in) + " " + Q(out));
        ASSERT_EQ(run.exitCode, 0) << run.out;
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (const auto& v : Vertices(ReadText(out)))
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], v[size_t(k)]);
                hi[k] = std::max(hi[k], v[size_t(k)]);
            }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], c.lo[k], 1e-3f * (1 + std::fabs(c.lo[k]))) << k;
            EXPECT_NEAR(hi[k], c.hi[k], 1e-3f * (1 + std::fabs(c.hi[k]))) << k;
        }
    }
    // The title model goes about the title camera's target, as large as fits with a margin.
    const std::string out = scratch.path + "/title.txt";
    ASSERT_EQ(RunTool("quorvane-convert", "--fit title " + Q(in) + " " + Q(out)).exitCode, 0);
    const ToolRun check = RunTool("quorvane-check", "--slot title " + Q(out));
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_NE(check.out.find("title model: fits"), std::string::npos) << check.out;
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const auto& v : Vertices(ReadText(out)))
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[size_t(k)]);
            hi[k] = std::max(hi[k], v[size_t(k)]);
        }
    EXPECT_NEAR((lo[0] + hi[0]) / 2, 0, 1e-4);
    EXPECT_NEAR((lo[1] + hi[1]) / 2, 1, 1e-4);
    EXPECT_NEAR((lo[2] + hi[2]) / 2, 0, 1e-4);
}

TEST(ConvertFiles, EffectsBecomeTheNamePrefixesTheDrawingReads) {
    Scratch scratch;
    std::vector<GltfMaterial> materials(5);
    const char* names[] = {"metal", "glow", "both", "@plain", "a*plain"};
    std::vector<GltfPrimitive> primitives;
    for (int i = 0; i < 5; ++i) {
        materials[size_t(i)].name = names[i];
        GltfPrimitive quad;
        AddQuad(quad, float(i), 0, float(i) + 1, 1);
        quad.material = i;
        primitives.push_back(quad);
    }
    const std::string in = scratch.Write("fx.gltf", GltfText(primitives, materials));
    const std::string out = scratch.path + "/fx.txt";
    const ToolRun run =
        RunTool("quorvane-convert", "--effect metal=chrome --effect glow=additive --effect "
                                    "both=chrome --effect both=additive " +
                                        Q(in) + " " + Q(out));
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("chrome but has no texture"), std::string::npos) << run.out;
    const std::string text = ReadText(out);
    for (const char* name :
         {"\"@metal\"\n", "\"_*glow\"\n", "\"@*both\"\n", "\"_@plain\"\n", "\"a_*plain\"\n"})
        EXPECT_NE(text.find(name), std::string::npos) << name << text;

    // The program's loader reads those names as the effects asked for, and no others.
    IDirect3DDevice8* device = platform::d3d8_null::CreateNullDevice(64, 64);
    ASSERT_NE(device, nullptr);
    Model model;
    ASSERT_EQ(model.Load(device, out.c_str(), 1.0f), 1);
    int sphere = 0, additive = 0;
    for (int i = 0; i < model.materialCount; ++i) {
        sphere += model.materials[i].sphereMap;
        additive += model.materials[i].additive;
    }
    EXPECT_EQ(sphere, 2);
    EXPECT_EQ(additive, 2);
    model.Release();
    EXPECT_EQ(device->Release(), 0u);
}

TEST(ConvertFiles, TexturesWithAlphaBecomePngAndOpaqueOnesBmp) {
    Scratch scratch;
    std::vector<GltfMaterial> materials(2);
    materials[0].name = "glass";
    materials[0].png = PngBytes(2, 1, {0xFF000080, 0x00FF00FF});
    materials[1].name = "stone";
    materials[1].png = PngBytes(2, 1, {0x808080FF, 0x404040FF});
    GltfPrimitive a, b;
    AddQuad(a, 0, 0, 1, 1);
    AddQuad(b, 1, 0, 2, 1);
    b.material = 1;
    const std::string in = scratch.Write("two.gltf", GltfText({a, b}, materials));
    const std::string out = scratch.path + "/two.txt";
    ASSERT_EQ(RunTool("quorvane-convert", Q(in) + " " + Q(out)).exitCode, 0);
    const ToolRun check = RunTool("quorvane-check", Q(out));
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_NE(check.out.find("texture \"two_1.png\" (colour map of material 1 \"glass\"): found; "
                             "decodes: PNG 2 x 1, with alpha"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("texture \"two_2.bmp\" (colour map of material 2 \"stone\"): found; "
                             "decodes: BMP 2 x 1, opaque"),
              std::string::npos)
        << check.out;
}

TEST(ConvertFiles, RefusalsSayWhyAndWriteNothingBroken) {
    Scratch scratch;
    GltfMaterial white;
    white.name = "white";
    GltfPrimitive quad;
    AddQuad(quad, 0, 0, 1, 1);
    const std::string flat = scratch.Write("flat.gltf", GltfText({quad}, {white}));
    const std::string out = scratch.path + "/out.txt";
    // A model that is a link, even to a model beside it, is not followed; a FIFO never opened.
    ASSERT_EQ(0, symlink("flat.gltf", (scratch.path + "/linked.gltf").c_str()));
    ASSERT_EQ(0, mkfifo((scratch.path + "/fifo.gltf").c_str(), 0600));
    const struct {
        std::string arguments;
        const char* says;
    } cases[] = {
        {Q(scratch.path + "/linked.gltf") + " " + Q(out),
         "file linked.gltf lies outside the model's folder: refused"},
        {Q(scratch.path + "/fifo.gltf") + " " + Q(out), "not a regular file"},
        {"--effect stone=chrome " + Q(flat) + " " + Q(out), "no material is named \"stone\""},
        {"--fit sky " + Q(flat) + " " + Q(out), "cannot be made to fit the skybox"},
        {Q(scratch.path + "/absent.gltf") + " " + Q(out), "cannot read"},
        {Q(scratch.Write("junk.gltf", "{ not json")) + " " + Q(out), "cannot read"},
        {"--scale 0 " + Q(flat) + " " + Q(out), "--scale needs a number above 0"},
        {"--fit moon " + Q(flat) + " " + Q(out), "--fit takes"},
        {"--scale 2 --fit title " + Q(flat) + " " + Q(out), "exclude each other"},
        {Q(flat), "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = RunTool("quorvane-convert", c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_EQ(ReadText(out), "");
    }
}

} // namespace
} // namespace converttest
