// Decoding ahead: textures loaded from a folder whose other images were decoded on worker threads
// are the ones decoding on the caller's thread gives, every mip level and failures included,
// whatever the order of the loads; a file that changed after a worker read it is decoded again.
#include "d3dx/decode_ahead.h"
#include "d3dx/image.h"
#include "d3dx/image_ops.h"
#include "image_oracle.h"
#include "support/test_device.h"
#include "test_images.h"

#include <d3dx8.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testimages::ScratchDir;

std::vector<uint32_t> Pattern(uint32_t w, uint32_t h, uint32_t seed, bool alpha) {
    std::vector<uint32_t> texels(size_t(w) * h);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = (alpha ? uint32_t(i * 7 + seed) << 24 : 0xFF000000u) |
                    ((uint32_t(i) * 2654435761u + seed * 40503u) & 0xFFFFFFu);
    return texels;
}

class DecodeAheadTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(device_.Create(64, 64)) << device_.error(); }

    // What a load gives: its result and the texels of its levels, one after the other.
    struct Loaded {
        HRESULT result;
        std::vector<uint32_t> texels;
    };
    Loaded Load(const std::string& path) {
        IDirect3DTexture8* texture = nullptr;
        Loaded loaded{D3DXCreateTextureFromFileExA(device_.device(), path.c_str(), D3DX_DEFAULT,
                                                   D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                   D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                   nullptr, nullptr, &texture),
                      {}};
        if (!texture)
            return loaded;
        for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
            D3DSURFACE_DESC desc;
            D3DLOCKED_RECT locked;
            EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
            EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
            for (UINT y = 0; y < desc.Height; ++y)
                for (UINT x = 0; x < desc.Width; ++x) {
                    const uint32_t texel = reinterpret_cast<const uint32_t*>(
                        static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
                    // The X bits of an opaque texture are undefined: compare with alpha 0xFF.
                    loaded.texels.push_back(desc.Format == D3DFMT_X8R8G8B8 ? texel | 0xFF000000u
                                                                           : texel);
                }
            texture->UnlockRect(level);
        }
        texture->Release();
        return loaded;
    }

    // The same file decoded and halved here, on the test's own thread.
    static Loaded Expected(const std::string& path) {
        const std::vector<uint8_t> bytes = oracle::Load(path);
        d3dx::Image image;
        if (bytes.empty())
            return {D3DERR_NOTFOUND, {}};
        if (!d3dx::DecodeImage(bytes.data(), bytes.size(), image))
            return {D3DXERR_INVALIDDATA, {}};
        Loaded expected{D3D_OK, image.texels};
        while (image.width > 1 || image.height > 1) {
            d3dx::Image half;
            d3dx::HalveBox(image, half);
            image = std::move(half);
            expected.texels.insert(expected.texels.end(), image.texels.begin(), image.texels.end());
        }
        return expected;
    }

    // A folder of images of every kind the loader reads, a damaged one and a text file.
    static std::vector<std::string> Fill(const ScratchDir& dir) {
        testimages::WritePng(dir / "a.png", 37, 21, Pattern(37, 21, 1, false), false);
        testimages::WritePng(dir / "b.png", 64, 64, Pattern(64, 64, 2, true), true);
        testimages::WriteBmp24(dir / "c.bmp", 9, 30, Pattern(9, 30, 3, false));
        testimages::WritePng(dir / "d.PNG", 128, 8, Pattern(128, 8, 4, false), false);
        std::ifstream in(dir / "b.png", std::ios::binary);
        std::vector<char> png((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(dir / "e.png", std::ios::binary).write(png.data(), png.size() / 2);
        std::ofstream(dir / "f.tga") << "words, not an image";
        return {"a.png", "b.png", "c.bmp", "d.PNG", "e.png", "f.tga"};
    }

    testsupport::TestDevice device_;
};

TEST_F(DecodeAheadTest, EveryLoadIsWhatDecodingItHereGives) {
    // The same folder loaded first to last, last to first and twice over.
    const struct {
        const char* name;
        std::vector<int> order;
    } orders[] = {
        {"forward", {0, 1, 2, 3, 4, 5}},
        {"backward", {5, 4, 3, 2, 1, 0}},
        {"twice", {3, 0, 3, 1, 1, 4, 2, 5, 0}},
    };
    for (const auto& o : orders) {
        ScratchDir dir;
        const std::vector<std::string> names = Fill(dir);
        for (int index : o.order) {
            const std::string path = dir / names[index];
            const Loaded expected = Expected(path), loaded = Load(path);
            EXPECT_EQ(loaded.result, expected.result) << o.name << " " << names[index];
            EXPECT_EQ(loaded.texels, expected.texels) << o.name << " " << names[index];
        }
    }
}

TEST_F(DecodeAheadTest, AFileChangedAfterTheFirstLoadOfItsFolderIsReadAgain) {
    ScratchDir dir;
    const std::vector<std::string> names = Fill(dir);
    ASSERT_EQ(Load(dir / "a.png").result, D3D_OK); // the others may be decoded from here on
    const std::vector<uint32_t> changed = Pattern(16, 16, 9, false);
    testimages::WritePng(dir / "b.png", 16, 16, changed, false);
    testimages::WriteBmp24(dir / "e.png", 16, 16, changed); // the damaged one, now whole
    for (const char* name : {"b.png", "e.png"}) {
        const Loaded loaded = Load(dir / name);
        EXPECT_EQ(loaded.result, D3D_OK) << name;
        ASSERT_GE(loaded.texels.size(), changed.size()) << name;
        EXPECT_EQ(
            std::vector<uint32_t>(loaded.texels.begin(), loaded.texels.begin() + changed.size()),
            changed)
            << name; // level 0
        EXPECT_EQ(loaded.texels, Expected(dir / name).texels) << name;
    }
}

TEST_F(DecodeAheadTest, AnImageDecodedFromOtherBytesIsNeverHandedOut) {
    ScratchDir dir;
    Fill(dir);
    d3dx::DecodeSiblingsAhead(dir / "a.png");
    for (const char* name : {"b.png", "c.bmp", "d.PNG", "e.png"}) {
        std::vector<uint8_t> bytes = oracle::Load(dir / name);
        ASSERT_FALSE(bytes.empty());
        bytes.back() ^= 1;
        d3dx::Image image;
        std::vector<d3dx::Image> halves;
        d3dx::ImageFormat format;
        bool decoded = false;
        EXPECT_FALSE(d3dx::TakeDecodedAhead(dir / name, bytes.data(), bytes.size(), image, halves,
                                            format, decoded))
            << name;
    }
}

// A child forked while the workers decode (SDL forks to show a message box) allocates and ends:
// it inherits no allocator lock that a worker held at the fork.
TEST(DecodeAhead, AChildForkedWhileTheWorkersDecodeCanAllocate) {
    ScratchDir dir;
    for (int i = 0; i < 48; ++i) {
        const uint32_t side = 64u << (i % 4);
        testimages::WritePng(dir / (std::to_string(i) + ".png"), side, side,
                             Pattern(side, side, i, true), true);
    }
    d3dx::DecodeSiblingsAhead(dir / "0.png");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int forks = 0; std::chrono::steady_clock::now() < end; ++forks) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Enough of every size to empty what the thread had cached of it.
            static void* blocks[64];
            for (size_t size = 16; size <= (1u << 20); size *= 2) {
                for (void*& block : blocks)
                    block = std::malloc(size);
                for (void* block : blocks)
                    std::free(block);
            }
            _exit(0);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (ended == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "fork " << forks << ": the child hung in the allocator";
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "fork " << forks;
    }
}

} // namespace
