// The sky and cloud boxes' faces meet without a seam: where two faces share an edge of the
// cube, the images' rim texels there (which the box models' texture coordinates put exactly
// on the edge) hold the same colour. Images are read through the texture loader.
#include "generated_model.h"
#include "support/test_device.h"

#include <d3dx8.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

struct SeamCase {
    const char* model;
    int tolerance; // per channel: the sky is stored as JPEG, the clouds losslessly
};

class SkySeams : public testing::TestWithParam<SeamCase> {
  protected:
    void SetUp() override { ASSERT_TRUE(device_.Create(64, 64)) << device_.error(); }
    testsupport::TestDevice device_;
};

// The texels of a loaded image, 0xRRGGBB each, top row first.
bool ReadTexels(IDirect3DDevice8* device, const std::string& path, int& size,
                std::vector<uint32_t>& texels) {
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                            D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                            D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture)))
        return false;
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    bool ok = texture->GetLevelDesc(0, &desc) == D3D_OK && desc.Width == desc.Height &&
              texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) == D3D_OK;
    if (ok) {
        size = int(desc.Width);
        texels.resize(size_t(size * size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                texels[size_t(y * size + x)] =
                    static_cast<const uint32_t*>(static_cast<const void*>(
                        static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch))[x] &
                    0xFFFFFF;
        texture->UnlockRect(0);
    }
    texture->Release();
    return ok;
}

TEST_P(SkySeams, NeighbouringFacesShareTheirRims) {
    const fs::path file = fs::path(QUORVANE_RUN_DIR) / "data/objects" / GetParam().model;
    std::string error;
    generated_model::Model m = generated_model::Read(file.string(), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(m.meshes.size(), 6u);
    // Each rim texel's point on the cube, rounded, and the colours found there.
    std::map<std::array<long, 3>, std::vector<uint32_t>> rims;
    int size = 0;
    for (const auto& mesh : m.meshes) {
        std::vector<uint32_t> texels;
        const std::string image =
            (file.parent_path() / m.materials[size_t(mesh.material)].colorMap).string();
        ASSERT_TRUE(ReadTexels(device_.device(), image, size, texels)) << image;
        // The face's corners by their texture coordinates; positions are bilinear in u, v.
        ASSERT_EQ(mesh.vertices.size(), 4u);
        float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
        for (const auto& v : mesh.vertices)
            u0 = std::min(u0, v[3]), u1 = std::max(u1, v[3]), v0 = std::min(v0, v[4]),
            v1 = std::max(v1, v[4]);
        auto corner = [&](bool right, bool bottom) {
            for (const auto& v : mesh.vertices)
                if ((v[3] > (u0 + u1) / 2) == right && (v[4] > (v0 + v1) / 2) == bottom)
                    return std::array<double, 3>{v[0], v[1], v[2]};
            ADD_FAILURE() << "no corner";
            return std::array<double, 3>{0, 0, 0};
        };
        const auto c00 = corner(false, false), c10 = corner(true, false), c01 = corner(false, true),
                   c11 = corner(true, true);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                if (x != 0 && y != 0 && x != size - 1 && y != size - 1)
                    continue;
                double a = ((x + 0.5) / size - u0) / (u1 - u0);
                double b = ((y + 0.5) / size - v0) / (v1 - v0);
                std::array<long, 3> key;
                for (int k = 0; k < 3; ++k) {
                    double p = (c00[size_t(k)] * (1 - a) + c10[size_t(k)] * a) * (1 - b) +
                               (c01[size_t(k)] * (1 - a) + c11[size_t(k)] * a) * b;
                    key[size_t(k)] = std::lround(p * 100);
                }
                rims[key].push_back(texels[size_t(y * size + x)]);
            }
    }
    ASSERT_GT(size, 8);
    int shared = 0, worst = 0;
    for (const auto& [point, colours] : rims) {
        if (colours.size() < 2)
            continue;
        ++shared;
        for (uint32_t c : colours)
            for (int shift : {0, 8, 16})
                worst = std::max(
                    worst, std::abs(int((c >> shift) & 0xFF) - int((colours[0] >> shift) & 0xFF)));
    }
    // Twelve edges of the cube, each seen by two faces.
    EXPECT_GE(shared, 12 * (size - 2));
    EXPECT_LE(worst, GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SkySeams,
                         testing::Values(SeamCase{"skybox/skybox.txt", 14},
                                         SeamCase{"cloud box/cloud box.txt", 2}));

} // namespace
