// The generated models, read the way the loader reads them: complete, consistent, wound for
// the device's default culling, and shaped to fit the scenes that show them.
#include "bmp_reader.h"
#include "generated_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(QUORVANE_RUN_DIR) + "/data/objects/";

struct ModelCase {
    const char* path;
};

const ModelCase kModels[] = {
    {"qvn/qvn.txt"}, {"level/level.txt"}, {"skybox/skybox.txt"}, {"cloud box/cloud box.txt"}};

struct Vec {
    double x, y, z;
};
Vec Sub(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec Cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Len(Vec a) {
    return std::sqrt(Dot(a, a));
}

generated_model::Model ReadModel(const std::string& relative) {
    std::string error;
    generated_model::Model m = generated_model::Read(kData + relative, error);
    EXPECT_EQ(error, "") << relative;
    return m;
}

template <typename Fn> void ForEachVertex(const generated_model::Model& m, Fn fn) {
    for (const auto& mesh : m.meshes)
        for (const auto& v : mesh.vertices)
            fn(Vec{v[0], v[1], v[2]}, mesh);
}

class GeneratedModel : public testing::TestWithParam<ModelCase> {};

TEST_P(GeneratedModel, IsCompleteAndConsistent) {
    const std::string path = GetParam().path;
    generated_model::Model m = ReadModel(path);
    ASSERT_FALSE(m.meshes.empty());
    EXPECT_TRUE(m.bonesZeroAtEnd);
    const fs::path dir = fs::path(kData + path).parent_path();
    for (const auto& mat : m.materials) {
        for (const std::string& tex : {mat.colorMap, mat.alphaMap}) {
            if (tex.empty())
                continue;
            EXPECT_EQ(tex.find_first_of("/\\"), std::string::npos) << tex;
            EXPECT_TRUE(std::none_of(tex.begin(), tex.end(), [](char c) {
                return std::isupper(c);
            })) << tex;
            EXPECT_TRUE(fs::exists(dir / tex)) << tex;
        }
        EXPECT_FALSE(mat.colorMap.empty()) << mat.name;
    }
    for (const auto& mesh : m.meshes) {
        ASSERT_FALSE(mesh.faces.empty()) << mesh.name;
        ASSERT_GE(mesh.material, 0);
        ASSERT_LT(mesh.material, int(m.materials.size()));
        for (const auto& n : mesh.normals)
            ASSERT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-3);
        int againstNormals = 0;
        for (const auto& f : mesh.faces) {
            for (int k = 0; k < 3; ++k) {
                ASSERT_GE(f[k], 0);
                ASSERT_LT(f[k], int(mesh.vertices.size()));
                ASSERT_GE(f[3 + k], 0);
                ASSERT_LT(f[3 + k], int(mesh.normals.size()));
            }
            auto p = [&](int k) {
                const auto& v = mesh.vertices[size_t(f[k])];
                return Vec{v[0], v[1], v[2]};
            };
            Vec facing{0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                const auto& n = mesh.normals[size_t(f[3 + k])];
                facing = {facing.x + n[0], facing.y + n[1], facing.z + n[2]};
            }
            // Clockwise seen from the front in left-handed coordinates: cross(b - a, c - a)
            // points toward the viewer, the side the normals give.
            if (Dot(Cross(Sub(p(1), p(0)), Sub(p(2), p(0))), facing) <= 0)
                ++againstNormals;
        }
        EXPECT_EQ(againstNormals, 0) << path << " mesh " << mesh.name;
    }
}

INSTANTIATE_TEST_SUITE_P(AllModels, GeneratedModel, testing::ValuesIn(kModels));

// Screen position in pixels of a point seen by the title camera: eye (0, 2.5, 5) looking at
// (0, 1, 0), 45 degrees vertically, over a back buffer of width x height. False behind the
// near plane.
bool TitleScreenPoint(Vec p, double width, double height, double& sx, double& sy) {
    Vec eye{0, 2.5, 5};
    Vec zaxis = Sub(Vec{0, 1, 0}, eye);
    zaxis = {zaxis.x / Len(zaxis), zaxis.y / Len(zaxis), zaxis.z / Len(zaxis)};
    Vec xaxis = Cross(Vec{0, 1, 0}, zaxis);
    xaxis = {xaxis.x / Len(xaxis), xaxis.y / Len(xaxis), xaxis.z / Len(xaxis)};
    Vec yaxis = Cross(zaxis, xaxis);
    Vec d = Sub(p, eye);
    double cx = Dot(d, xaxis), cy = Dot(d, yaxis), cz = Dot(d, zaxis);
    double t = std::tan(M_PI / 8);
    sx = (1 + cx / (cz * t * width / height)) * width / 2;
    sy = (1 - cy / (cz * t)) * height / 2;
    return cz > 0.05;
}

struct Box2 {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    void Add(double x, double y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
};

// Everything the title model covers on screen in a whole turn about the vertical axis.
Box2 TitleSweep(const generated_model::Model& m, double width, double height) {
    Box2 box;
    const int steps = 256;
    for (int step = 0; step < steps; ++step) {
        double a = 2 * M_PI * step / steps, c = std::cos(a), s = std::sin(a);
        ForEachVertex(m, [&](Vec p, const generated_model::Mesh&) {
            Vec r{p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
            double sx = 0, sy = 0;
            EXPECT_TRUE(TitleScreenPoint(r, width, height, sx, sy));
            box.Add(sx, sy);
        });
    }
    return box;
}

// The lettering's extent in an overlay image drawn with its top-left corner at (0, top).
Box2 OverlayInk(const std::string& name, int top) {
    bmptest::Image img;
    EXPECT_TRUE(bmptest::Read(std::string(QUORVANE_RUN_DIR) + "/data/textures/" + name, img));
    Box2 box;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            if (p[0] || p[1] || p[2])
                box.Add(x, top + y);
        }
    return box;
}

TEST(TitleModel, IsASolidWordWithItsTwoMetals) {
    generated_model::Model m = ReadModel("qvn/qvn.txt");
    Vec lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    ForEachVertex(m, [&](Vec p, const generated_model::Mesh&) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    });
    EXPECT_NEAR(hi.x - lo.x, 3.9, 0.15);
    EXPECT_NEAR((hi.x + lo.x) / 2, 0, 0.05); // turns about its middle
    EXPECT_GT(hi.z - lo.z, 0.15);            // solid, not flat
    // Sphere-mapped faces and a second material for the sides.
    ASSERT_GE(m.materials.size(), 2u);
    EXPECT_EQ(m.materials[size_t(m.meshes[0].material)].name[0], '@');
    EXPECT_NE(m.meshes[0].material, m.meshes[1].material);
    EXPECT_GT(m.meshes[0].faces.size() + m.meshes[1].faces.size(), 1000u);
}

// The overlays are drawn unscaled in pixels while the model scales with the back buffer, so
// the smallest screen is the tightest: at every size the whole turn stays on screen, below
// the lettering of both overlays, and fills a good part of the width.
TEST(TitleModel, TurnsOnScreenBelowTheOverlayLettering) {
    generated_model::Model m = ReadModel("qvn/qvn.txt");
    Box2 entry = OverlayInk("view the entry.bmp", 0), escape = OverlayInk("escape.bmp", 128);
    ASSERT_LT(entry.y1, escape.y0);
    const struct {
        double width, height;
    } screens[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1280, 720}, {1920, 1080}};
    const double margin = 12;
    for (const auto& screen : screens) {
        Box2 sweep = TitleSweep(m, screen.width, screen.height);
        std::string at =
            std::to_string(int(screen.width)) + "x" + std::to_string(int(screen.height));
        EXPECT_GT(sweep.y0, escape.y1 + margin) << at;
        EXPECT_LT(sweep.y1, screen.height - margin) << at;
        EXPECT_GT(sweep.x0, margin) << at;
        EXPECT_LT(sweep.x1, screen.width - margin) << at;
        EXPECT_GT(sweep.x1 - sweep.x0, screen.width * 0.5) << at;
    }
}

int MaterialNamed(const generated_model::Model& m, const std::string& name) {
    for (size_t i = 0; i < m.materials.size(); ++i)
        if (m.materials[i].name == name)
            return int(i);
    return -1;
}

// The land around the walls reaches out to a ring of hills, short of the cloud box (its
// faces 180 from the centre, drawn first, hide anything beyond), and seen from the eye's
// height anywhere near the courtyard its crest stands above the level of the eye all round:
// nothing below the horizon shows the sky.
TEST(Level, StandsInLandWhoseHillsAreTheHorizon) {
    generated_model::Model m = ReadModel("level/level.txt");
    const int groundMaterial = MaterialNamed(m, "ground");
    ASSERT_GE(groundMaterial, 0);
    double reach = 0, lowest = 1e9;
    for (Vec eye : {Vec{0, 2, 0}, Vec{0, 2, -30}, Vec{30, 2, 0}, Vec{25, 2, 25}}) {
        std::vector<double> crest(90, -1e9); // 4-degree bins
        ForEachVertex(m, [&](Vec p, const generated_model::Mesh& mesh) {
            if (mesh.material != groundMaterial)
                return;
            reach = std::max(reach, std::hypot(p.x, p.z));
            lowest = std::min(lowest, p.y);
            Vec d = Sub(p, eye);
            double run = std::hypot(d.x, d.z);
            int bin = int(std::floor((std::atan2(d.z, d.x) + M_PI) / (2 * M_PI) * 90)) % 90;
            crest[size_t(bin)] = std::max(crest[size_t(bin)], std::atan2(d.y, run));
        });
        double low = *std::min_element(crest.begin(), crest.end());
        EXPECT_GT(low * 180 / M_PI, 0.5) << "from " << eye.x << ", " << eye.z;
    }
    EXPECT_GT(reach, 150);
    EXPECT_LT(reach, 175);
    EXPECT_EQ(lowest, 0); // no lower than the courtyard's floor
}

TEST(Level, IsTheLitCourtyardWithItsSpecialMaterials) {
    generated_model::Model m = ReadModel("level/level.txt");
    bool additive = false, sphere = false, png = false, jpeg = false;
    for (const auto& mat : m.materials) {
        additive = additive || (mat.name.size() > 1 && mat.name[1] == '*');
        sphere = sphere || mat.name[0] == '@';
        png = png || mat.colorMap.find(".png") != std::string::npos;
        jpeg = jpeg || mat.colorMap.find(".jpg") != std::string::npos;
        // Full-white ambient adds the material ambient in full: keep it moderate.
        EXPECT_LE(mat.colors[0], 0.55) << mat.name;
        EXPECT_GT(mat.shininess, 0) << mat.name;
    }
    EXPECT_TRUE(additive && sphere && png && jpeg);
    Vec lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    int floorNearLight = 0, rim = 0;
    double nearestToStart = 1e9;
    // The courtyard: everything but the land around it and the steps up to the gate from
    // outside stands on the walls' square.
    const int groundMaterial = MaterialNamed(m, "ground");
    ASSERT_GE(groundMaterial, 0);
    ForEachVertex(m, [&](Vec p, const generated_model::Mesh& mesh) {
        if (mesh.material == groundMaterial)
            return;
        lo.y = std::min(lo.y, p.y);
        bool steps = p.z > 20.5 + 1e-4 && p.z < 23 && std::fabs(p.x) < 2.8 && p.y <= 1.2;
        if (!steps) {
            lo = {std::min(lo.x, p.x), lo.y, std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        double r = std::hypot(p.x, p.z);
        floorNearLight += (p.y == 0 && r < 1.5) ? 1 : 0;
        rim += (r < 0.7 && p.y > 1.74 && p.y < 1.85) ? 1 : 0;
        nearestToStart = std::min(nearestToStart, Len(Sub(p, Vec{2, 2, 0})));
    });
    EXPECT_EQ(lo.y, 0);
    EXPECT_NEAR(hi.x - lo.x, 41, 1.5);
    EXPECT_NEAR(hi.z - lo.z, 41, 1.5);
    EXPECT_NEAR(hi.x + lo.x, 0, 0.5);
    EXPECT_NEAR(hi.z + lo.z, 0, 0.5);
    // The point light reaches 1.5 units across the floor; lighting is per vertex.
    EXPECT_GE(floorNearLight, 60);
    EXPECT_GT(rim, 0); // the bowl's rim just around the flame's foot
    EXPECT_GT(nearestToStart, 1.0);
}

TEST(SkyAndClouds, EncloseTheCourtyardInsideTheFarPlane) {
    generated_model::Model sky = ReadModel("skybox/skybox.txt");
    generated_model::Model clouds = ReadModel("cloud box/cloud box.txt");
    double skyHalf = 1e9, farthest = 0;
    ForEachVertex(sky, [&](Vec p, const generated_model::Mesh&) {
        skyHalf = std::min(skyHalf, std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}));
        for (double x : {-20.0, 20.0})
            for (double z : {-20.0, 20.0})
                farthest = std::max(farthest, Len(Sub(p, Vec{x, 2, z})));
    });
    EXPECT_GT(skyHalf, 100);
    EXPECT_LT(farthest, 1000);
    // The cloud box turns about x: its reach in the y-z plane must stay inside the sky.
    double reachYZ = 0, reachX = 0;
    ForEachVertex(clouds, [&](Vec p, const generated_model::Mesh&) {
        reachYZ = std::max(reachYZ, std::hypot(p.y, p.z));
        reachX = std::max(reachX, std::fabs(p.x));
    });
    EXPECT_LT(reachYZ, skyHalf);
    EXPECT_LT(reachX, skyHalf);
    EXPECT_GT(reachX, 50);
    for (const auto& mat : clouds.materials)
        EXPECT_EQ(mat.name[1], '*') << mat.name;
    // Both are seen from inside: every normal points back toward the centre.
    for (const generated_model::Model* m : {&sky, &clouds})
        for (const auto& mesh : m->meshes)
            for (const auto& f : mesh.faces) {
                const auto& v = mesh.vertices[size_t(f[0])];
                const auto& n = mesh.normals[size_t(f[3])];
                EXPECT_LT(v[0] * n[0] + v[1] * n[1] + v[2] * n[2], 0);
            }
}

} // namespace
