// Textures from files on the real device: size, format, mip chain, colour key, paths and every
// failure.
#include "support/test_device.h"
#include "test_images.h"

#include <d3dx8.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using testimages::ScratchDir;

class TextureFileTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(device_.Create(64, 64)) << device_.error(); }

    IDirect3DTexture8* Load(const std::string& path, UINT mips = D3DX_DEFAULT, D3DCOLOR key = 0,
                            HRESULT* result = nullptr, UINT w = D3DX_DEFAULT,
                            UINT h = D3DX_DEFAULT) {
        IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(1);
        HRESULT hr = D3DXCreateTextureFromFileExA(device_.device(), path.c_str(), w, h, mips, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, key, nullptr, nullptr, &texture);
        if (result)
            *result = hr;
        EXPECT_EQ(SUCCEEDED(hr), texture != nullptr);
        return texture;
    }

    static std::vector<uint32_t> Texels(IDirect3DTexture8* texture, UINT level) {
        D3DSURFACE_DESC desc;
        EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        D3DLOCKED_RECT locked;
        std::vector<uint32_t> out;
        if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY)))
            return out;
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                out.push_back(reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x]);
        texture->UnlockRect(level);
        return out;
    }

    testsupport::TestDevice device_;
    ScratchDir dir_;
};

// 5 x 3: not a power of two, so any rounding of the size would show.
const std::vector<uint32_t> kFive = {
    0xFF000000, 0xFF010101, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF102030, 0xFF405060, 0xFF708090,
    0xFFA0B0C0, 0xFFD0E0F0, 0xFF000000, 0xFF202020, 0xFF404040, 0xFF606060, 0xFF808080,
};

TEST_F(TextureFileTest, KeepsTheImageSizeAndBuildsTheWholeChain) {
    testimages::WriteBmp24(dir_ / "five.bmp", 5, 3, kFive);
    IDirect3DTexture8* texture = Load(dir_ / "five.bmp");
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 5u);
    EXPECT_EQ(desc.Height, 3u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    ASSERT_EQ(texture->GetLevelCount(), 3u); // 5x3, 2x1, 1x1
    EXPECT_EQ(Texels(texture, 0), kFive);
    // Each level the 2 x 2 mean of the one above, the odd last column and row folded in.
    std::vector<uint32_t> level1 = Texels(texture, 1);
    ASSERT_EQ(level1.size(), 2u);
    // Rows 0-2, columns 0-1: red (0x00+0x01+0x10+0x40+0x00+0x20)/6 = 113/6 = 0x13 rounded,
    // green 145/6 = 0x18, blue 177/6 = 0x1E.
    EXPECT_EQ(level1[0], 0xFF13181Eu);
    std::vector<uint32_t> level2 = Texels(texture, 2);
    ASSERT_EQ(level2.size(), 1u);
    texture->Release();

    texture = Load(dir_ / "five.bmp", 1);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    texture->Release();
    texture = Load(dir_ / "five.bmp", 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    texture->Release();
}

// The key compares whole ARGB words: only exact opaque black goes.
TEST_F(TextureFileTest, ColourKeyTurnsExactMatchesTransparentBlack) {
    testimages::WriteBmp24(dir_ / "five.bmp", 5, 3, kFive);
    IDirect3DTexture8* texture = Load(dir_ / "five.bmp", 1, 0xFF000000);
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    std::vector<uint32_t> expected = kFive;
    expected[0] = expected[10] = 0x00000000;
    EXPECT_EQ(Texels(texture, 0), expected);
    texture->Release();

    // A key that matches nothing still asks for alpha; one of another colour takes that colour.
    texture = Load(dir_ / "five.bmp", 1, 0xFF708090);
    ASSERT_NE(texture, nullptr);
    std::vector<uint32_t> keyed = Texels(texture, 0);
    EXPECT_EQ(keyed[7], 0u);
    EXPECT_EQ(keyed[0], 0xFF000000u);
    texture->Release();
}

TEST_F(TextureFileTest, FormatFollowsTheFile) {
    std::vector<uint32_t> texels = {0x80FF0000, 0xFF00FF00, 0x00000000, 0xFFFFFFFF};
    testimages::WritePng(dir_ / "alpha.png", 2, 2, texels, true);
    testimages::WritePng(dir_ / "opaque.png", 2, 2, texels, false);
    struct Case {
        const char* file;
        D3DFORMAT format;
    } cases[] = {{"alpha.png", D3DFMT_A8R8G8B8}, {"opaque.png", D3DFMT_X8R8G8B8}};
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = Load(dir_ / c.file, 1);
        ASSERT_NE(texture, nullptr) << c.file;
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Format, c.format) << c.file;
        std::vector<uint32_t> got = Texels(texture, 0);
        EXPECT_EQ(got[0], c.format == D3DFMT_A8R8G8B8 ? 0x80FF0000u : 0xFFFF0000u);
        texture->Release();
    }
}

TEST_F(TextureFileTest, ExplicitSizeResamples) {
    testimages::WriteBmp24(dir_ / "five.bmp", 5, 3, kFive);
    IDirect3DTexture8* texture = Load(dir_ / "five.bmp", 1, 0, nullptr, 10, 6);
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 10u);
    EXPECT_EQ(desc.Height, 6u);
    texture->Release();
}

TEST_F(TextureFileTest, PathsAreMappedAndFoundWithoutRegardToCase) {
    std::filesystem::create_directories(dir_ / "Textures");
    testimages::WriteBmp24(dir_ / "Textures/Five.Bmp", 5, 3, kFive);
    const std::string windowsStyle = dir_.path() + "\\textures\\FIVE.bmp";
    IDirect3DTexture8* texture = Load(windowsStyle, 1);
    ASSERT_NE(texture, nullptr);
    texture->Release();
    ASSERT_EQ(D3DXCreateTextureFromFileA(device_.device(), (dir_ / "TEXTURES/five.BMP").c_str(),
                                         &texture),
              D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    texture->Release();
}

TEST_F(TextureFileTest, EveryFailureIsNegativeWithNoTexture) {
    testimages::WriteBmp24(dir_ / "five.bmp", 5, 3, kFive);
    std::ifstream in(dir_ / "five.bmp", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir_ / "cut.bmp", std::ios::binary).write(bytes.data(), 60);
    std::ofstream(dir_ / "text.bmp") << "not an image at all, only words";
    std::ofstream(dir_ / "empty.png");
    std::filesystem::create_directories(dir_ / "folder.bmp");
    for (const char* name : {"missing.bmp", "cut.bmp", "text.bmp", "empty.png", "folder.bmp"}) {
        HRESULT hr = S_OK;
        EXPECT_EQ(Load(dir_ / name, D3DX_DEFAULT, 0, &hr), nullptr) << name;
        EXPECT_LT(hr, 0) << name;
    }
    IDirect3DTexture8* texture = nullptr;
    EXPECT_LT(D3DXCreateTextureFromFileA(nullptr, (dir_ / "five.bmp").c_str(), &texture), 0);
    EXPECT_LT(D3DXCreateTextureFromFileA(device_.device(), nullptr, &texture), 0);
    EXPECT_LT(D3DXCreateTextureFromFileA(device_.device(), (dir_ / "five.bmp").c_str(), nullptr),
              0);
    EXPECT_EQ(texture, nullptr);
}

} // namespace
