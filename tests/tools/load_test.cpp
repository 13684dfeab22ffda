// Every generated model loads through the engine's loader, and every image through the
// texture loader with the arguments its user passes, on a real device.
#include "model/model.h"
#include "generated_model.h"
#include "support/test_device.h"

#include <d3dx8.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Both tests use paths relative to the run directory, so the fixture makes it the working
// directory and afterwards restores the one saved before. The working directory belongs to the
// whole process, not to one test.
class AssetLoad : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(device_.Create(64, 64)) << device_.error();
        saved_ = fs::current_path();
        fs::current_path(QUORVANE_RUN_DIR);
    }
    void TearDown() override { fs::current_path(saved_); }

    testsupport::TestDevice device_;
    fs::path saved_;
};

TEST_F(AssetLoad, EveryModelLoadsWithAllItsTextures) {
    for (const char* path :
         {"data\\objects\\qvn\\qvn.txt", "data\\objects\\level\\level.txt",
          "data\\objects\\skybox\\skybox.txt", "data\\objects\\cloud box\\cloud box.txt"}) {
        Model model;
        EXPECT_EQ(model.Load(device_.device(), path, 1.0f), 1) << path;
        EXPECT_GT(model.meshCount, 0) << path;
        EXPECT_GT(model.materialCount, 0) << path;
        // A material left without a texture fails here even if Load returned 1.
        for (int i = 0; i < model.materialCount; ++i)
            EXPECT_NE(model.materials[i].texture, nullptr) << path << " material " << i;
        model.Release();
        // Loading and releasing must leave the working directory as it was, or the next relative
        // path would resolve somewhere else.
        EXPECT_EQ(fs::current_path(), fs::path(QUORVANE_RUN_DIR)) << path;
    }
}

TEST_F(AssetLoad, EveryImageLoadsAsATexture) {
    struct Case {
        std::string path;
        // D3DX turns texels of this colour transparent. 0xFF000000 is opaque black, as the
        // overlays need; 0 switches keying off.
        D3DCOLOR key;
        DWORD filter;
    };
    std::vector<Case> cases = {{"data/textures/view the entry.bmp", 0xFF000000, D3DX_DEFAULT},
                               {"data/textures/escape.bmp", 0xFF000000, D3DX_DEFAULT},
                               {"data/textures/particle.bmp", 0, D3DX_DEFAULT},
                               {"data/textures/flame.bmp", 0, D3DX_DEFAULT}};
    for (const char* model :
         {"qvn/qvn.txt", "level/level.txt", "skybox/skybox.txt", "cloud box/cloud box.txt"}) {
        std::string error;
        fs::path file = fs::path("data/objects") / model;
        generated_model::Model m = generated_model::Read(file.string(), error);
        ASSERT_EQ(error, "") << model;
        // Texture names are relative to the model's own folder: a map of level/level.txt is looked
        // up in data/objects/level. An image shared by two materials is simply loaded twice.
        for (const auto& mat : m.materials)
            cases.push_back({(file.parent_path() / mat.colorMap).string(), 0, D3DX_FILTER_LINEAR});
    }
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = nullptr;
        // Each case's filter serves for both scaling the image and building its mipmaps.
        HRESULT hr = D3DXCreateTextureFromFileExA(
            device_.device(), c.path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
            D3DFMT_UNKNOWN, D3DPOOL_MANAGED, c.filter, c.filter, c.key, nullptr, nullptr, &texture);
        EXPECT_TRUE(SUCCEEDED(hr)) << c.path;
        // Stops the test before the null pointer would be used below. The width check only records
        // a failure, so Release is still reached.
        ASSERT_NE(texture, nullptr) << c.path;
        D3DSURFACE_DESC desc;
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_GE(desc.Width, 64u) << c.path;
        texture->Release();
    }
}

} // namespace
