// The checker judges a texture with the limits of the device the program makes on this host: its
// largest texture side and its texture memory. Large images the test writes itself (one colour,
// so that they compress to little) are judged by the checker and, where there is a display,
// loaded the program's way (D3DX on the program's own device); the two verdicts are one.
#include <gtest/gtest.h>

#include <d3d8.h>
#include <d3dx8tex.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check_test_support.h"
#include "model/model_reader.h"
#include "model_check.h"
#include "program_limits.h"
#include "report_text.h"
#include "support/test_device.h"

namespace checktest {
namespace {

// A grey PNG of width x height, written a row at a time.
bool WriteSolidPng(const std::string& file, unsigned width, unsigned height) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(width, 0x80);
        for (unsigned y = 0; y < height; ++y)
            png_write_row(png, row.data());
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && written;
}

// A grey baseline JPEG of width x height, written a row at a time.
bool WriteSolidJpeg(const std::string& file, unsigned width, unsigned height) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, out);
    jpeg.image_width = width;
    jpeg.image_height = height;
    jpeg.input_components = 1;
    jpeg.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 50, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<JSAMPLE> row(width, 0x80);
    JSAMPROW rows[1] = {row.data()};
    while (jpeg.next_scanline < jpeg.image_height)
        jpeg_write_scanlines(&jpeg, rows, 1);
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    return std::fclose(out) == 0;
}

std::string ModelNaming(const std::string& colourMap) {
    return "// MilkShape 3D ASCII\nFrames: 1\nFrame: 1\nMeshes: 0\nMaterials: 1\n\"big\"\n"
           "0 0 0 1\n0 0 0 1\n0 0 0 1\n0 0 0 1\n0\n1\n\"" +
           colourMap + "\"\n\"\"\n";
}

// Sets QUORVANE_TEXTURE_MEMORY_MB for the life of the object.
class TextureMemorySetting {
  public:
    explicit TextureMemorySetting(unsigned megabytes) {
        setenv("QUORVANE_TEXTURE_MEMORY_MB", std::to_string(megabytes).c_str(), 1);
    }
    ~TextureMemorySetting() { unsetenv("QUORVANE_TEXTURE_MEMORY_MB"); }
};

TEST(CheckImageLimits, TheCheckerJudgesImagesAsTheProgramsDeviceLoadsThem) {
    // Every case sets the budget, so that the verdicts are the same on every host with the
    // memory for the largest of them.
    const uint64_t hostBudget = modelcheck::ProgramDeviceLimits().memoryBytes / 8;
    if (hostBudget < (uint64_t(512) << 20))
        GTEST_SKIP() << "the host's memory gives a texture budget below 512 MiB";
    const struct {
        const char* kind; // "png" or "jpg"
        unsigned width, height;
        unsigned budgetMegabytes;
        bool loads;
        const char* image; // a part of what the checker says of it
    } cases[] = {
        // The largest square the image reader takes, with its mip levels (341 MiB).
        {"png", 8192, 8192, 512, true, "PNG 8192 x 8192, opaque"},
        {"jpg", 8000, 8000, 512, true, "JPEG 8000 x 8000, opaque"},
        // The longest side the reader takes, and one past it.
        {"png", 16384, 16, 512, true, "PNG 16384 x 16"},
        {"png", 16385, 16, 512, false, "not an image the program reads"},
        // One row past the reader's 256 MiB of texels.
        {"png", 8192, 8193, 512, false, "not an image the program reads"},
        // The texture budget, lowered by the setting: 85 MiB with its levels.
        {"png", 4096, 4096, 100, true, "PNG 4096 x 4096"},
        {"png", 4096, 4096, 80, false, "more texture memory than the program's device has"},
        {"png", 8192, 8192, 256, false, "more texture memory than the program's device has"},
    };
    testsupport::TestDevice display;
    const bool onDisplay = display.Create(64, 64);
    display.Release();
    if (!onDisplay)
        std::printf("no display: the checker's verdicts only, without the program's\n");
    Scratch scratch;
    int index = 0;
    for (const auto& c : cases) {
        const std::string name =
            std::to_string(c.width) + "x" + std::to_string(c.height) + "." + c.kind;
        SCOPED_TRACE(name + " with " + std::to_string(c.budgetMegabytes) + " MiB");
        // A folder of its own each: the reader decodes the images beside a file ahead.
        const std::string folder = "case" + std::to_string(index++);
        scratch.Write(folder + "/.keep", "");
        const std::string image = scratch.path + "/" + folder + "/" + name;
        ASSERT_TRUE(std::string(c.kind) == "png" ? WriteSolidPng(image, c.width, c.height)
                                                 : WriteSolidJpeg(image, c.width, c.height));
        const std::string model = scratch.Write(folder + "/big.txt", ModelNaming(name));
        TextureMemorySetting setting(c.budgetMegabytes);

        const modelcheck::ModelCheck check = modelcheck::CheckModel(model);
        ASSERT_EQ(check.textures.size(), 1u);
        EXPECT_EQ(check.textures[0].loaded, c.loads) << check.textures[0].image;
        EXPECT_EQ(check.loads, c.loads);
        EXPECT_NE(check.textures[0].image.find(c.image), std::string::npos)
            << check.textures[0].image;

        if (!onDisplay)
            continue;
        testsupport::TestDevice program;
        ASSERT_TRUE(program.Create(64, 64)) << program.error();
        IDirect3DTexture8* texture = nullptr;
        const HRESULT result =
            DefaultModelTextureLoader().LoadTexture(program.device(), image.c_str(), &texture);
        const bool loaded = SUCCEEDED(result) && texture;
        if (texture)
            texture->Release();
        EXPECT_EQ(loaded, check.textures[0].loaded)
            << "the program's device: " << std::hex << result;
    }
}

TEST(CheckImageLimits, TheCheckersDeviceHasTheProgramsLimitsAndTheNullDeviceItsOwn) {
    const platform::d3d8_null::NullLimits program = modelcheck::ProgramDeviceLimits();
    const struct {
        const char* what;
        platform::d3d8_null::NullLimits limits;
    } cases[] = {
        {"the checker's", program},
        {"the fixed", platform::d3d8_null::kFixedNullLimits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IDirect3D8* direct3D = platform::d3d8_null::CreateNullDirect3D(c.limits);
        ASSERT_NE(direct3D, nullptr);
        D3DCAPS8 caps = {};
        ASSERT_EQ(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
        EXPECT_EQ(caps.MaxTextureWidth, c.limits.maxTextureSize);
        EXPECT_EQ(caps.MaxTextureHeight, c.limits.maxTextureSize);
        direct3D->Release();
    }
    EXPECT_EQ(platform::d3d8_null::kFixedNullLimits.maxTextureSize, 8192u);
    // The driver here offers at least the image reader's longest side, which then binds.
    testsupport::TestDevice display;
    if (!display.Create(64, 64))
        GTEST_SKIP() << "no display: " << display.error();
    D3DCAPS8 caps = {};
    ASSERT_EQ(display.device()->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_GE(caps.MaxTextureWidth, program.maxTextureSize);
}

} // namespace
} // namespace checktest
