// Textures: each format written through LockRect and read back drawn, stage operations,
// generated coordinates, and the pass-through of a stage without a texture.
#include "d3d8_fixture.h"

#include <cstdint>
#include <cstring>

namespace d3d8test {
namespace {

class TextureTest : public DeviceTest {
  protected:
    // The base set-up runs first, because the states below go to device_.
    void SetUp() override {
        DeviceTest::SetUp();
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    // Drops the reference before the base takes its own set-up down. texture_ is still null in a
    // test that never called MakeTexture, and null again in one that released the texture itself.
    void TearDown() override {
        if (texture_)
            texture_->Release();
        DeviceTest::TearDown();
    }

    // A width x height texture whose texel (x, y) is texel(x, y), written row by row.
    template <typename Texel, typename Fill>
    void MakeTexture(D3DFORMAT format, UINT width, UINT height, Fill texel) {
        // The ASSERT macros return from the enclosing function, so this helper has to return void;
        // a failure ends the helper, not the test that called it. The pointer is overwritten
        // without a release, so a test that makes several textures must release the previous one
        // first.
        ASSERT_EQ(device_->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture_),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture_->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Pitch counts bytes and may be larger than the texels of a row, so it is only checked
        // from below.
        ASSERT_GE(locked.Pitch, static_cast<INT>(width * sizeof(Texel)));
        for (UINT y = 0; y < height; ++y) {
            // Steps by Pitch on a byte pointer before the cast; stepping by width texels would
            // drift as soon as rows are padded.
            Texel* row =
                reinterpret_cast<Texel*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < width; ++x)
                row[x] = texel(x, y);
        }
        // Unlocked before it is bound, so the texels are complete by the time a test draws.
        ASSERT_EQ(texture_->UnlockRect(0), D3D_OK);
        device_->SetTexture(0, texture_);
    }

    // Stage 1 shows the alpha that stage 0 leaves as grey, and keeps it as the alpha.
    void ShowAlphaAsGrey() {
        device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT | D3DTA_ALPHAREPLICATE);
        device_->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    }

    // Holds the one reference from CreateTexture, or null when there is nothing for TearDown to
    // release.
    IDirect3DTexture8* texture_ = nullptr;
};

// One texel value and the colour it must turn into. A row fills only the texel field of its
// format's width and leaves the other zero.
struct FormatCase {
    D3DFORMAT format;
    uint16_t texel16; // for 16-bit formats
    uint32_t texel32; // for 32-bit formats
    D3DCOLOR colour;  // what the texel reads as, alpha included
};

TEST_F(TextureTest, EachFormatReadsBackAsWritten) {
    // Narrow channels widen to the full byte range: 0x8F42 in A4R4G4B4 has the nibbles 8, F, 4, 2
    // and reads as 0x88, 0xFF, 0x44, 0x22. X formats read as opaque even where the unused bits are
    // zero, as in 0x00123456, while the clear top bit of 0x001F in A1R5G5B5 gives alpha 0.
    const FormatCase cases[] = {
        {D3DFMT_A8R8G8B8, 0, 0x80FF4020, 0x80FF4020}, {D3DFMT_X8R8G8B8, 0, 0x00123456, 0xFF123456},
        {D3DFMT_A4R4G4B4, 0x8F42, 0, 0x88FF4422},     {D3DFMT_R5G6B5, 0xF81F, 0, 0xFFFF00FF},
        {D3DFMT_R5G6B5, 0x07E0, 0, 0xFF00FF00},       {D3DFMT_X1R5G5B5, 0x7C00, 0, 0xFFFF0000},
        {D3DFMT_A1R5G5B5, 0x001F, 0, 0x000000FF},     {D3DFMT_A1R5G5B5, 0x83E0, 0, 0xFF00FF00},
    };
    for (const FormatCase& c : cases) {
        // The element type must match the format's texel size, or the rows would be filled at the
        // wrong width. The format is tested as well as the value, so a 32-bit texel of zero would
        // still take this branch.
        if (c.texel32 || c.format == D3DFMT_A8R8G8B8 || c.format == D3DFMT_X8R8G8B8)
            MakeTexture<uint32_t>(c.format, 4, 4, [&](UINT, UINT) { return c.texel32; });
        else
            MakeTexture<uint16_t>(c.format, 4, 4, [&](UINT, UINT) { return c.texel16; });
        // Selecting the texture alone keeps the diffuse colour out of the result.
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        DrawRect(0, 0, 8, 8, 0xFFFFFFFF);
        // The first draw checks colour only, so the expected alpha is forced to 0xFF; the texel's
        // own alpha is left to the second draw.
        EXPECT_LE(ColorDistance(Pixel(4, 4), c.colour | 0xFF000000u), 1)
            << "format " << c.format << " colour " << std::hex << Pixel(4, 4);
        // Copies alpha into red, green and blue, which makes it visible as grey: alpha 0x88 must
        // come out as 0xFF888888.
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
        DrawRect(0, 0, 8, 8, 0xFFFFFFFF);
        const DWORD alpha = c.colour >> 24;
        EXPECT_LE(ColorDistance(Pixel(4, 4), 0xFF000000u | alpha << 16 | alpha << 8 | alpha), 1)
            << "format " << c.format << " alpha " << std::hex << Pixel(4, 4);
        // Unbound, released and set to null before the next pass, so that MakeTexture does not
        // overwrite a live reference and TearDown does not release this one again.
        device_->SetTexture(0, nullptr);
        texture_->Release();
        texture_ = nullptr;
    }
}

TEST_F(TextureTest, PointSampledTexelsLandOnePerPixelAndRectLocksEditInPlace) {
    MakeTexture<uint32_t>(D3DFMT_X8R8G8B8, 4, 4,
                          [](UINT x, UINT y) { return 0xFF000000u | (x * 60) << 16 | (y * 60); });
    // Right and bottom are exclusive, so this covers texels (1, 2) and (2, 2).
    RECT rect = {1, 2, 3, 3};
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture_->LockRect(0, &locked, &rect, 0), D3D_OK);
    // pBits points at the rectangle's own corner, texel (1, 2), not at the start of the level,
    // hence index 1 for x = 2.
    static_cast<uint32_t*>(locked.pBits)[1] = 0xFF00FF00; // texel (2, 2)
    ASSERT_EQ(texture_->UnlockRect(0), D3D_OK);
    DrawRect(0, 0, 4, 4, 0xFFFFFFFF); // default stage 0: texture modulated by white diffuse
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // All sixteen pixels are compared, so an edit that landed on a neighbour fails as
            // surely as one that was lost. The largest channel value is 3 * 60 = 180, which stays
            // within its byte.
            const D3DCOLOR expected =
                (x == 2 && y == 2) ? 0xFF00FF00u : (0xFF000000u | (x * 60) << 16 | (y * 60));
            EXPECT_EQ(Pixel(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(texture_->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The refused second lock must leave the first in force: the unlock after it succeeds, and
    // only the one after that finds nothing locked.
    EXPECT_EQ(texture_->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
    EXPECT_EQ(texture_->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture_->UnlockRect(0), D3DERR_INVALIDCALL);
    // The right edge of 5 lies one past the width of 4.
    RECT outside = {0, 0, 5, 1};
    EXPECT_EQ(texture_->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    // The texture was made with a single level, so level 1 does not exist.
    EXPECT_EQ(texture_->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL);
}

TEST_P(DeviceRulesTest, LevelChainAndDescriptions) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(64, 16, 0, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 7u);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(texture->GetLevelDesc(6, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);
    ASSERT_EQ(texture->GetLevelDesc(2, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 16u);
    EXPECT_EQ(desc.Height, 4u);
    EXPECT_EQ(desc.Format, D3DFMT_A4R4G4B4);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(2, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 32);
    texture->UnlockRect(2);
    EXPECT_EQ(texture->GetLevelDesc(7, &desc), D3DERR_INVALIDCALL);
    texture->Release();
    EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr),
              D3DERR_INVALIDCALL);
}

// One colour operation with its two arguments. Only the colour is under test, so every expected
// value carries alpha 0xFF.
struct OpCase {
    const char* name;
    DWORD op, arg1, arg2;
    D3DCOLOR expected; // texture 0xFF804020, diffuse 0x80404040, factor 0xFF102030
};

TEST_F(TextureTest, StageOperationsAndArguments) {
    MakeTexture<uint32_t>(D3DFMT_A8R8G8B8, 2, 2, [](UINT, UINT) { return 0xFF804020u; });
    device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF102030);
    // Channels act as fractions of 255. Modulate gives red 0x80 * 0x40 / 255 = 0x20, and 2x and 4x
    // scale that to 0x40 and 0x80. Add signed takes off one half: red 0x80 + 0x40 - 0x80 = 0x40,
    // while blue falls below zero and clamps to 0. Blending by diffuse alpha 0x80 lands halfway
    // between texture and factor: red (0x80 + 0x10) / 2 = 0x48. At stage 0 the current colour is
    // the diffuse one, so blending by current alpha gives the same.
    const OpCase cases[] = {
        {"select texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF804020},
        {"select diffuse", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF404040},
        {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF201008},
        {"modulate2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF402010},
        {"modulate4x", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF804020},
        {"add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFFC08060},
        {"add signed", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF400000},
        {"subtract", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF400000},
        {"factor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0xFF102030},
        {"complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, 0, 0xFF7FBFDF},
        {"diffuse alpha replicated", D3DTOP_SELECTARG1, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, 0,
         0xFF808080},
        {"blend diffuse alpha", D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, 0xFF483028},
        {"blend texture alpha", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, 0xFF804020},
        {"blend current alpha", D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, 0xFF483028},
    };
    for (const OpCase& c : cases) {
        // The operation and both arguments are set on every pass, so no case depends on the one
        // before it.
        device_->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        DrawRect(0, 0, 4, 4, 0x80404040);
        EXPECT_LE(ColorDistance(Pixel(1, 1), c.expected), 2)
            << c.name << ": " << std::hex << Pixel(1, 1);
    }
}

// A stage that reads the texture with none set passes the current colour (or alpha) on, on
// whichever side reads it, at stage 0 (where that is the diffuse value, as the default
// arguments give with no texture) and at later stages alike.
TEST_F(TextureTest, AStageReadingAnUnboundTexturePassesTheCurrentValueOn) {
    // Stage 0 with its defaults (MODULATE texture, current; alpha SELECTARG1 texture): the
    // vertex's colour and alpha, so blending by it over red gives a quarter of the colour.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    DrawRect(0, 0, 4, 4, 0x4000FF00);
    EXPECT_LE(ColorDistance(Pixel(1, 1), 0xFFBF4000), 1) << std::hex << Pixel(1, 1);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // A second stage that modulates by a missing texture changes nothing.
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    DrawRect(0, 0, 4, 4, 0xFF20C040);
    EXPECT_EQ(Pixel(1, 1), 0xFF20C040u);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);

    // The texture in each argument position, with modifiers, on the colour and alpha sides; an
    // operation that does not use the argument naming it computes as usual.
    struct Case {
        const char* name;
        DWORD op, arg0, arg1, arg2;
        bool passes;
    };
    const Case cases[] = {
        {"select", D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTA_DIFFUSE, true},
        {"complement", D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE | D3DTA_COMPLEMENT,
         D3DTA_DIFFUSE, true},
        {"alpha replicated", D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE,
         D3DTA_DIFFUSE, true},
        {"second argument", D3DTOP_SUBTRACT, D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTA_TEXTURE, true},
        {"add to diffuse", D3DTOP_ADD, D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTA_TEXTURE, true},
        {"blend by texture alpha", D3DTOP_BLENDTEXTUREALPHA, D3DTA_CURRENT, D3DTA_DIFFUSE,
         D3DTA_DIFFUSE, true},
        {"premultiplied blend", D3DTOP_BLENDTEXTUREALPHAPM, D3DTA_CURRENT, D3DTA_DIFFUSE,
         D3DTA_DIFFUSE, true},
        {"lerp by texture", D3DTOP_LERP, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_DIFFUSE, true},
        {"multiply-add", D3DTOP_MULTIPLYADD, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE,
         D3DTA_TEXTURE, true},
        {"unused third argument", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_DIFFUSE,
         false},
    };
    auto setStage = [&](DWORD stage, DWORD colorOp, const DWORD colorArgs[3], DWORD alphaOp,
                        const DWORD alphaArgs[3]) {
        device_->SetTextureStageState(stage, D3DTSS_COLOROP, colorOp);
        device_->SetTextureStageState(stage, D3DTSS_COLORARG0, colorArgs[0]);
        device_->SetTextureStageState(stage, D3DTSS_COLORARG1, colorArgs[1]);
        device_->SetTextureStageState(stage, D3DTSS_COLORARG2, colorArgs[2]);
        device_->SetTextureStageState(stage, D3DTSS_ALPHAOP, alphaOp);
        device_->SetTextureStageState(stage, D3DTSS_ALPHAARG0, alphaArgs[0]);
        device_->SetTextureStageState(stage, D3DTSS_ALPHAARG1, alphaArgs[1]);
        device_->SetTextureStageState(stage, D3DTSS_ALPHAARG2, alphaArgs[2]);
    };
    // Diffuse 0x80402010; the texture factor 0x20C0E060 is what stage 0 hands on to stage 1.
    const D3DCOLOR kDiffuse = 0x80402010, kFactor = 0x20C0E060;
    device_->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    const DWORD diffuse[3] = {D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTA_CURRENT};
    const DWORD factor[3] = {D3DTA_CURRENT, D3DTA_TFACTOR, D3DTA_CURRENT};
    const DWORD current[3] = {D3DTA_CURRENT, D3DTA_CURRENT, D3DTA_CURRENT};
    const DWORD showAlpha[3] = {D3DTA_CURRENT, D3DTA_CURRENT | D3DTA_ALPHAREPLICATE, D3DTA_CURRENT};
    auto grey = [](DWORD a) { return 0xFF000000u | a << 16 | a << 8 | a; };
    for (DWORD stage : {0u, 1u}) {
        // What the stage receives; the unused-argument case selects the diffuse colour.
        const D3DCOLOR received = stage == 0 ? kDiffuse : kFactor;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (stage == 0 ? " at stage 0" : " at stage 1"));
            const DWORD args[3] = {c.arg0, c.arg1, c.arg2};
            const D3DCOLOR expected = c.passes ? received : kDiffuse;
            if (stage == 1)
                setStage(0, D3DTOP_SELECTARG1, factor, D3DTOP_SELECTARG1, factor);
            // Colour side, the alpha side passing the current alpha on.
            setStage(stage, c.op, args, D3DTOP_SELECTARG1, current);
            device_->SetTextureStageState(stage + 1, D3DTSS_COLOROP, D3DTOP_DISABLE);
            DrawRect(0, 0, 4, 4, kDiffuse);
            EXPECT_LE(ColorDistance(Pixel(1, 1), 0xFF000000u | expected), 2)
                << "colour: " << std::hex << Pixel(1, 1);
            // Alpha side, shown by the next stage as grey.
            setStage(stage, D3DTOP_SELECTARG1, current, c.op, args);
            setStage(stage + 1, D3DTOP_SELECTARG1, showAlpha, D3DTOP_SELECTARG1, showAlpha);
            DrawRect(0, 0, 4, 4, kDiffuse);
            EXPECT_LE(ColorDistance(Pixel(1, 1), grey(expected >> 24)), 2)
                << "alpha: " << std::hex << Pixel(1, 1);
            device_->SetTextureStageState(stage + 1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        }
        setStage(0, D3DTOP_SELECTARG1, diffuse, D3DTOP_SELECTARG1, diffuse);
    }
}

// Direct3D 8: DOTPRODUCT3 replicates its sum to every channel, alpha included, whatever the
// stage's alpha operation.
TEST_F(TextureTest, DotProductAsColourOperationAlsoGivesTheAlpha) {
    const struct {
        D3DCOLOR factor;
        DWORD expected; // the dot product as a byte
    } cases[] = {{0x00FFFFFF, 0xFF}, {0x00808080, 0x00}, {0x00C08080, 0x3F}};
    for (const auto& c : cases) {
        device_->SetRenderState(D3DRS_TEXTUREFACTOR, c.factor);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DOTPRODUCT3);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE); // alpha 0 below
        ShowAlphaAsGrey();
        DrawRect(0, 0, 4, 4, 0x00404040);
        const DWORD e = c.expected;
        EXPECT_LE(ColorDistance(Pixel(1, 1), 0xFF000000u | e << 16 | e << 8 | e), 2)
            << "factor " << std::hex << c.factor << ": " << Pixel(1, 1);
    }
}

// DOTPRODUCT3 as the alpha operation: its arguments' colours enter the dot product as they do on
// the colour side, so a replicated alpha enters three times and a complement complements it.
TEST_F(TextureTest, DotProductAsAlphaOperationReadsReplicatedAlphaInEveryChannel) {
    device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFA0A0A0);
    const struct {
        const char* name;
        DWORD arg1;
        DWORD expected; // the dot product as a byte
    } cases[] = {
        // 3 (2 * 0xC0 / 255 - 1)(2 * 0xA0 / 255 - 1) = 0.387
        {"replicated", D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, 0x63},
        // the colour (0x10, 0x20, 0x30) points away from the factor's: clamped to 0
        {"as it is", D3DTA_DIFFUSE, 0x00},
        // 1 - 0xC0 / 255 three times: a negative sum, clamped to 0
        {"replicated, complemented", D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE | D3DTA_COMPLEMENT, 0x00},
    };
    for (const auto& c : cases) {
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DOTPRODUCT3);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.arg1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        ShowAlphaAsGrey();
        DrawRect(0, 0, 4, 4, 0xC0102030);
        const DWORD e = c.expected;
        EXPECT_LE(ColorDistance(Pixel(1, 1), 0xFF000000u | e << 16 | e << 8 | e), 2)
            << c.name << ": " << std::hex << Pixel(1, 1);
    }
}

// A stage's result outside [0, 1] reaches the pixel saturated: straight into the target, after
// the specular sum and fog, as a blend's source and factor, and in the alpha test, which reads
// the alpha saturated too. Diffuse and factor only, no texture; the target is cleared to grey.
TEST_F(TextureTest, ResultsOutOfRangeReachThePixelSaturated) {
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR diffuse, specular;
    };
    const struct {
        const char* name;
        DWORD colorOp, alphaOp; // arguments: diffuse and factor
        D3DCOLOR diffuse, factor, specular;
        bool blend;      // SRCALPHA, INVSRCALPHA
        DWORD alphaFunc; // 0: no alpha test; else against a reference of 0
        bool fog;        // the factor from the specular alpha, towards black
        D3DCOLOR expected;
    } cases[] = {
        {"modulate4x above 1", D3DTOP_MODULATE4X, D3DTOP_SELECTARG1, 0xFFC0C0C0, 0xFFC0C020, 0,
         false, 0, false, 0xFFFFFF60},
        {"subtract below 0", D3DTOP_SUBTRACT, D3DTOP_SELECTARG1, 0xFF408008, 0xFF60A010, 0, false,
         0, false, 0xFF000000},
        {"add, per channel", D3DTOP_ADD, D3DTOP_SELECTARG1, 0xFF901020, 0xFF80FF00, 0, false, 0,
         false, 0xFFFFFF20},
        {"specular sum above 1", D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, 0xFF808080, 0xFF000000,
         0x00A0A040, false, 0, false, 0xFFFFFFC0},
        {"source alpha above 1", D3DTOP_SELECTARG1, D3DTOP_ADD, 0xC0A06040, 0xC0000000, 0, true, 0,
         false, 0xFFA06040},
        {"colour and alpha above 1, blended", D3DTOP_ADD, D3DTOP_ADD, 0xC0A0C0E0, 0xC0A0A0A0, 0,
         true, 0, false, 0xFFFFFFFF},
        {"alpha below 0 fails LESS 0", D3DTOP_SELECTARG1, D3DTOP_SUBTRACT, 0x40A06040, 0x80000000,
         0, false, D3DCMP_LESS, false, 0xFF202020},
        {"alpha above 1 passes LESSEQUAL 255", D3DTOP_SELECTARG1, D3DTOP_ADD, 0xC0A06040,
         0xC0000000, 0, false, D3DCMP_LESSEQUAL, false, 0xFFA06040},
        {"above 1, then half fog", D3DTOP_ADD, D3DTOP_SELECTARG1, 0xFFC0C040, 0xFFC00040,
         0x80000000, false, 0, true, 0xFF806040},
    };
    for (const auto& c : cases) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0);
        device_->SetRenderState(D3DRS_TEXTUREFACTOR, c.factor);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        device_->SetRenderState(D3DRS_SPECULARENABLE, c.specular != 0);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, c.alphaFunc != 0);
        device_->SetRenderState(D3DRS_ALPHAFUNC, c.alphaFunc ? c.alphaFunc : DWORD(D3DCMP_ALWAYS));
        device_->SetRenderState(D3DRS_ALPHAREF, c.alphaFunc == D3DCMP_LESSEQUAL ? 0xFF : 0);
        device_->SetRenderState(D3DRS_FOGENABLE, c.fog);
        device_->SetRenderState(D3DRS_FOGCOLOR, 0x00000000);
        const Vertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, c.diffuse, c.specular},
                                {3.5f, -0.5f, 0.5f, 1.0f, c.diffuse, c.specular},
                                {3.5f, 3.5f, 0.5f, 1.0f, c.diffuse, c.specular},
                                {-0.5f, 3.5f, 0.5f, 1.0f, c.diffuse, c.specular}};
        ASSERT_EQ(device_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR),
                  D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex)), D3D_OK);
        EXPECT_LE(ColorDistance(Pixel(1, 1), c.expected), 1)
            << c.name << ": " << std::hex << Pixel(1, 1);
    }
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device_->SetRenderState(D3DRS_FOGENABLE, FALSE);
}

// A vertex element of one float reads as (u, 0, 0, 1): a single coordinate samples the top
// row of a 2-D texture.
TEST_F(TextureTest, AOneComponentCoordinateSamplesTheTopRow) {
    MakeTexture<uint32_t>(D3DFMT_X8R8G8B8, 2, 2, [](UINT x, UINT y) {
        // Indexed row first. Blue and white lie only in the bottom row, so either of them in the
        // result means v was not 0.
        static const uint32_t texels[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
        return texels[y][x];
    });
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Under wrapping, a v of 1 would come round to the top row and look the same as a v of 0.
    device_->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP); // v = 1 would not wrap
    // The member order and the stride must match the vertex format set below: a transformed
    // position with rhw, then a single float.
    struct Vertex {
        float x, y, z, rhw, u;
    };
    // Direct3D 8 puts pixel centres at whole coordinates, so the half-pixel shift makes the quad
    // cover pixels 0 to 7 by 0 to 3 exactly. Pixel 1 then has u = 1.5 / 8, in the red texel, and
    // pixel 6 has u = 6.5 / 8, in the green one.
    const Vertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, 0.0f},
                            {7.5f, -0.5f, 0.5f, 1.0f, 1.0f},
                            {7.5f, 3.5f, 0.5f, 1.0f, 1.0f},
                            {-0.5f, 3.5f, 0.5f, 1.0f, 0.0f}};
    ASSERT_EQ(device_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0)),
              D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u) << std::hex << Pixel(1, 1);
    EXPECT_EQ(Pixel(6, 2), 0xFF00FF00u) << std::hex << Pixel(6, 2);
}

TEST_F(TextureTest, CameraSpaceNormalGivesTheTextureCoordinates) {
    // Texel (x, y) of an 8x8 texture has red x * 32 and blue y * 32.
    MakeTexture<uint32_t>(D3DFMT_X8R8G8B8, 8, 8,
                          [](UINT x, UINT y) { return 0xFF000000u | (x * 32) << 16 | (y * 32); });
    // The vertices' own coordinates are all 0 and would pick the black texel (0, 0), so the
    // expected colour can only come from the normal.
    device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // The normal is not unit length and must not be renormalised: u = 0.6, v = 0.3.
    const ModelVertex quad[4] = {{-1, 1, 0.5f, 0.6f, 0.3f, -2.0f, 0, 0},
                                 {1, 1, 0.5f, 0.6f, 0.3f, -2.0f, 0, 0},
                                 {1, -1, 0.5f, 0.6f, 0.3f, -2.0f, 0, 0},
                                 {-1, -1, 0.5f, 0.6f, 0.3f, -2.0f, 0, 0}};
    ASSERT_EQ(device_->SetVertexShader(kModelFvf), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ModelVertex)), D3D_OK);
    // 0.6 * 8 = 4.8 picks column 4 and 0.3 * 8 = 2.4 picks row 2. The normal is about 2.11 long;
    // scaled to unit length it would give u = 0.28 and v = 0.14, which is texel (2, 1).
    EXPECT_EQ(Pixel(32, 32), 0xFF000000u | (4 * 32) << 16 | (2 * 32)) << std::hex << Pixel(32, 32);

    // A texture transform scaling u by 0.5 moves the lookup to u = 0.3 (texel 2).
    D3DMATRIX scale = IdentityMatrix();
    scale._11 = 0.5f;
    ASSERT_EQ(device_->SetTransform(D3DTS_TEXTURE0, &scale), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ModelVertex)), D3D_OK);
    // 0.3 * 8 = 2.4 picks column 2; v is not scaled, so the row stays 2.
    EXPECT_EQ(Pixel(32, 32), 0xFF000000u | (2 * 32) << 16 | (2 * 32)) << std::hex << Pixel(32, 32);
}

TEST_F(TextureTest, ProjectedCoordinatesDivideAtEachPixel) {
    // Texel x of a 64x1 texture has red x * 4. The transform keeps (u, v) and makes the
    // divisor q = 1 + 3u: 1 at the left edge, 4 at the right.
    MakeTexture<uint32_t>(D3DFMT_X8R8G8B8, 64, 1,
                          [](UINT x, UINT) { return 0xFF000000u | (x * 4) << 16; });
    D3DMATRIX m = IdentityMatrix();
    // Adds 3u to the third output. The constant 1 comes from _33, since a two-component coordinate
    // enters the transform with 1 as its third value.
    m._13 = 3.0f;
    ASSERT_EQ(device_->SetTransform(D3DTS_TEXTURE0, &m), D3D_OK);
    // COUNT3 keeps the third output and PROJECTED divides the first two by it; both are needed for
    // q to take effect.
    device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS,
                                  D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
    const ModelVertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0},
                                 {1, 1, 0.5f, 0, 0, -1, 1, 0},
                                 {1, -1, 0.5f, 0, 0, -1, 1, 1},
                                 {-1, -1, 0.5f, 0, 0, -1, 0, 1}};
    ASSERT_EQ(device_->SetVertexShader(kModelFvf), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ModelVertex)), D3D_OK);
    // At pixel x, u = (x + 0.5) / 64 and the lookup is u / (1 + 3u), the quotient of the
    // interpolated values; dividing at the vertices and interpolating the quotients would
    // give texel 8 at x = 32 and 4 at x = 16.
    const struct {
        int x;
        DWORD texel;
    } cases[] = {{16, 9}, {32, 12}, {56, 15}};
    // At x = 32, u = 32.5 / 64 = 0.508 and q = 2.523, so the lookup is 0.201 and 0.201 * 64 = 12.9
    // picks texel 12. At x = 56 the right answer is 15 and quotients interpolated from the
    // vertices would give 14, so every case tells the two apart.
    for (const auto& c : cases)
        EXPECT_EQ(Pixel(c.x, 32), 0xFF000000u | (c.texel * 4) << 16)
            << "x " << c.x << ": " << std::hex << Pixel(c.x, 32);
}

TEST_F(TextureTest, LinearFilteringBlendsAndClampAddressing) {
    MakeTexture<uint32_t>(D3DFMT_X8R8G8B8, 2, 1,
                          [](UINT x, UINT) { return x ? 0xFFFFFFFFu : 0xFF000000u; });
    device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device_->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    // The two texels stretch over 64 pixels, with their centres near pixels 16 and 48 and a ramp
    // between them.
    DrawRect(0, 0, 64, 4, 0xFFFFFFFF);
    // Pixel 32 sits just past the middle: u * 2 - 0.5 = 0.516, a red of about 131. The wide bounds
    // allow for coarse filter weights but exclude both pure texels.
    const DWORD middle = (Pixel(32, 1) >> 16) & 0xFF;
    EXPECT_GT(middle, 100u);
    EXPECT_LT(middle, 155u);
    // Beyond the outer texel centres clamping repeats the edge texel. With wrapping, both ends
    // would blend with the opposite texel and come out grey.
    EXPECT_EQ(Pixel(0, 1), 0xFF000000u) << "clamped at the left edge";
    EXPECT_EQ(Pixel(63, 1), 0xFFFFFFFFu) << "clamped at the right edge";
}

// The largest mip level a stage may use is where its texture starts: the level of detail is
// measured against that level, so a magnified level there takes the magnification filter.
// Without mipmapping the stage samples level 0; past the last level it samples the last.
TEST_F(TextureTest, TheLargestMipLevelIsWhereTheStagesTextureStarts) {
    // Level 0 (4x2) red, level 1 (2x1) black then white, level 2 (1x1) green.
    ASSERT_EQ(device_->CreateTexture(4, 2, 3, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture_),
              D3D_OK);
    const uint32_t level0[8] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000,
                                0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
    const uint32_t level1[2] = {0xFF000000, 0xFFFFFFFF}, level2[1] = {0xFF00FF00};
    const struct {
        const uint32_t* texels;
        UINT width, height;
    } levels[] = {{level0, 4, 2}, {level1, 2, 1}, {level2, 1, 1}};
    for (UINT level = 0; level < 3; ++level) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture_->LockRect(level, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < levels[level].height; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch,
                        levels[level].texels + y * levels[level].width,
                        levels[level].width * sizeof(uint32_t));
        ASSERT_EQ(texture_->UnlockRect(level), D3D_OK);
    }
    device_->SetTexture(0, texture_);
    device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device_->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device_->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    const struct {
        const char* name;
        DWORD mip, maxMip;
        D3DCOLOR left, right; // at the rectangle's two ends
        bool blendedMiddle;   // level 1 magnified: grey between them
    } cases[] = {
        {"level 1, magnified", D3DTEXF_POINT, 1, 0xFF000000, 0xFFFFFFFF, true},
        {"no mipmapping", D3DTEXF_NONE, 1, 0xFFFF0000, 0xFFFF0000, false},
        {"past the last level", D3DTEXF_POINT, 7, 0xFF00FF00, 0xFF00FF00, false},
    };
    for (const auto& c : cases) {
        device_->SetTextureStageState(0, D3DTSS_MIPFILTER, c.mip);
        device_->SetTextureStageState(0, D3DTSS_MAXMIPLEVEL, c.maxMip);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        DrawRect(0, 0, 64, 4, 0xFFFFFFFF);
        EXPECT_EQ(Pixel(0, 1), c.left) << c.name;
        EXPECT_EQ(Pixel(63, 1), c.right) << c.name;
        const DWORD middle = (Pixel(32, 1) >> 16) & 0xFF;
        if (c.blendedMiddle) {
            EXPECT_GT(middle, 100u) << c.name;
            EXPECT_LT(middle, 155u) << c.name;
        } else {
            EXPECT_EQ(Pixel(32, 1), c.left) << c.name;
        }
    }
}

} // namespace
} // namespace d3d8test
