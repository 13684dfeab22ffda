// The texture font on the real device: its atlas, its batches of quads, the pixels it puts
// down and the states it leaves behind.
#include <gtest/gtest.h>

#include "render/font.h"
#include "render/texture_font.h"

#include "draw_recording_device.h"
#include "render_test_device.h"

#include <memory>
#include <string>

namespace {

// One real device serves the whole suite, while each test gets a new forwarding device, so
// recorded draws and the texture limit start afresh. Render states set on the real device do carry
// over from one test to the next, so a test that changes them has to put back what could disturb
// others.
class TextureFontTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { real = new RenderTestDevice(); }
    static void TearDownTestSuite() {
        delete real;
        real = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
        // device without checking it again.
        ASSERT_NE(real->device(), nullptr) << real->error();
        forwarding = std::make_unique<DrawRecordingDevice>(real->device());
    }

    // A 12-point bold font as the engine makes it, built on the forwarding device.
    std::unique_ptr<TextureFont> MakeFont(DWORD points = 12, DWORD style = FontBold) {
        // The caller gets a font that is ready to draw, and calls Release on it before the pointer
        // goes out of scope.
        auto font = std::make_unique<TextureFont>("Arial", points, style);
        EXPECT_EQ(font->BuildAtlas(forwarding.get()), S_OK);
        // This comes after BuildAtlas because it takes no device of its own. A font that skips
        // this step draws nothing, as the test without a buffer shows.
        EXPECT_EQ(font->CreateStateBlocks(), S_OK);
        return font;
    }

    // Draws `text` at (x, y) over black and gives the frame back.
    std::vector<uint32_t> Draw(TextureFont& font, float x, float y, const std::string& text,
                               DWORD color = 0xFFFFFFFF) {
        // Clear and the scene calls go straight to the real device, while the font draws through
        // the forwarding one. The recorded draws therefore come from the font alone, and both end
        // up in the same frame.
        IDirect3DDevice8* device = real->device();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        font.RenderText(x, y, color, text.c_str(), 0);
        device->EndScene();
        return real->ReadBack();
    }

    static RenderTestDevice* real;
    std::unique_ptr<DrawRecordingDevice> forwarding;
};

RenderTestDevice* TextureFontTest::real = nullptr;

// Works on frames cleared to black: ReadBack gives the background as 0, so a single pixel that
// isn't 0 means something was drawn.
bool AnyInk(const std::vector<uint32_t>& frame) {
    for (uint32_t p : frame)
        if (p != 0)
            return true;
    return false;
}

TEST_F(TextureFontTest, AtlasSizeFollowsThePointSizeAndShrinksToTheDeviceLimit) {
    // The sizes step up just after 20 and just after 40 points, so both sides of each step are
    // tried. The last two cases lower the limit: 50 points would take 1024, and 512 / 1024 gives a
    // scale of 0.5; 20 points would take 256, and 128 / 256 gives 0.5 again.
    struct Case {
        DWORD points;
        DWORD maxWidth; // 0: the real device's limit.
        DWORD size;
        float scale;
    } cases[] = {{12, 0, 256, 1.0f},  {20, 0, 256, 1.0f},   {21, 0, 512, 1.0f},  {40, 0, 512, 1.0f},
                 {41, 0, 1024, 1.0f}, {50, 512, 512, 0.5f}, {20, 128, 128, 0.5f}};
    for (const Case& c : cases) {
        // The limit has to be in place before BuildAtlas, which picks the size.
        forwarding->maxTextureWidth = c.maxWidth;
        TextureFont font("Arial", c.points, FontBold);
        ASSERT_EQ(font.BuildAtlas(forwarding.get()), S_OK);
        EXPECT_EQ(font.textureWidth, c.size) << c.points << " points";
        EXPECT_EQ(font.textureHeight, c.size) << c.points << " points";
        EXPECT_EQ(font.textScale, c.scale) << c.points << " points";
        D3DSURFACE_DESC desc;
        ASSERT_EQ(font.texture->GetLevelDesc(0, &desc), S_OK);
        EXPECT_EQ(desc.Format, D3DFMT_A4R4G4B4);
        EXPECT_EQ(desc.Width, c.size);
        font.Release();
    }

    // Half-size glyphs in the shrunk atlas, drawn at full size: the same line height.
    forwarding->maxTextureWidth = 512;
    // The same 50 points twice, once under a limit of 512 and once without, so that the two line
    // heights can be compared. The limit is lifted between the two builds.
    TextureFont shrunk("Arial", 50, FontBold);
    shrunk.BuildAtlas(forwarding.get());
    forwarding->maxTextureWidth = 0;
    TextureFont full("Arial", 50, FontBold);
    full.BuildAtlas(forwarding.get());
    const float shrunkLine =
        (shrunk.texCoords[0][3] - shrunk.texCoords[0][1]) * shrunk.textureHeight;
    // Texture coordinates run from 0 to 1, so bottom minus top times the texture height gives the
    // line height in texels. Entry 0 is the space, which is as tall as the other cells.
    const float fullLine = (full.texCoords[0][3] - full.texCoords[0][1]) * full.textureHeight;
    // Glyph heights are rounded to whole texels at each size, so doubling the smaller one may miss
    // by a little; hence the tolerance of two.
    EXPECT_NEAR(shrunkLine * 2.0f, fullLine, 2.0f);
    // Dividing by textScale must lead to the full height too: at a scale of 0.5, a line of 40
    // texels would stand for 80 pixels.
    EXPECT_NEAR(shrunkLine / shrunk.textScale, fullLine, 2.0f);
    shrunk.Release();
    full.Release();
}

TEST_F(TextureFontTest, TwelvePointBoldAtlasHoldsEveryPrintableCharacter) {
    std::unique_ptr<TextureFont> font = MakeFont();
    const DWORD size = font->textureWidth;
    D3DLOCKED_RECT locked;
    ASSERT_EQ(font->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    // Pitch counts bytes, so the row is found on a BYTE pointer and only then read as 16-bit
    // texels. The lambda is valid only while the texture is locked.
    auto texel = [&](DWORD x, DWORD y) {
        return reinterpret_cast<const WORD*>(static_cast<const BYTE*>(locked.pBits) +
                                             y * locked.Pitch)[x];
    };
    for (DWORD y = 0; y < size; ++y)
        for (DWORD x = 0; x < size; ++x) {
            const WORD t = texel(x, y);
            // A texel is either wholly zero or white with its coverage in the top four bits:
            // 0x8FFF is allowed, while 0x8777 or 0x0FFF is not. The colour then comes from the
            // vertices alone, and partly covered edges don't darken.
            ASSERT_TRUE(t == 0 || ((t & 0x0FFF) == 0x0FFF && (t >> 12) != 0))
                << "texel " << x << "," << y << " is " << t;
        }

    const float cellHeight = font->texCoords[0][3] - font->texCoords[0][1];
    for (int c = 32; c <= 126; ++c) {
        // An entry holds left, top, right and bottom, and the table starts at the space: 'A' is
        // 65, so its entry is 65 - 32 = 33.
        const float* e = font->texCoords[c - 32];
        ASSERT_GT(e[2], e[0]) << "character " << c << " has a width";
        ASSERT_LE(e[2], 1.0f) << "character " << c;
        ASSERT_LE(e[3], 1.0f) << "character " << c << " fits the atlas";
        ASSERT_FLOAT_EQ(e[3] - e[1], cellHeight) << "every cell is one line tall";
        // The space needs a width to advance the text but has no ink to look for.
        if (c == ' ')
            continue;
        int covered = 0;
        // The coordinates are scaled back to texels and cut to whole numbers; right and bottom are
        // exclusive, so a neighbouring cell's ink isn't counted for this character.
        for (DWORD y = DWORD(e[1] * size); y < DWORD(e[3] * size); ++y)
            for (DWORD x = DWORD(e[0] * size); x < DWORD(e[2] * size); ++x)
                covered += texel(x, y) != 0;
        EXPECT_GT(covered, 0) << "character " << char(c) << " has ink in its rectangle";
    }
    font->texture->UnlockRect(0);
    font->Release();
}

TEST_F(TextureFontTest, DrawsOneCallPerFiftyCharacters) {
    std::unique_ptr<TextureFont> font = MakeFont();
    // A character is a quad of two triangles and a call takes at most 50 of them. 60 characters
    // give 50 and 10, so 100 and 20 triangles; 101 give 100, 100 and 2. The lengths 0 and 50 show
    // that no empty call is made, neither for empty text nor after a batch that is exactly full.
    struct Case {
        size_t length;
        std::vector<UINT> triangles;
    } cases[] = {{0, {}}, {1, {2}}, {49, {98}}, {50, {100}}, {60, {100, 20}}, {101, {100, 100, 2}}};
    for (const Case& c : cases) {
        // The recording keeps growing across draws, so it is emptied before each case.
        forwarding->draws.clear();
        const std::string text(c.length, 'x');
        Draw(*font, 0, 0, text);
        ASSERT_EQ(forwarding->draws.size(), c.triangles.size()) << c.length << " characters";
        for (size_t i = 0; i < c.triangles.size(); ++i) {
            EXPECT_EQ(forwarding->draws[i].type, D3DPT_TRIANGLELIST);
            // Each batch is written from the start of the vertex buffer again, not behind the
            // previous one.
            EXPECT_EQ(forwarding->draws[i].startVertex, 0u);
            EXPECT_EQ(forwarding->draws[i].primitiveCount, c.triangles[i]) << c.length;
        }
    }
    font->Release();
}

TEST_F(TextureFontTest, NewlineStartsTheNextLineAtTheStartX) {
    std::unique_ptr<TextureFont> font = MakeFont();
    // The line height in texels is also the advance in pixels here, because a 12-point atlas isn't
    // shrunk and its scale is 1.
    const float line = (font->texCoords[0][3] - font->texCoords[0][1]) * font->textureHeight;
    const std::vector<uint32_t> both = Draw(*font, 40, 30, "A\nB");
    ASSERT_TRUE(AnyInk(both));

    // The same frame drawn as two separate strings.
    IDirect3DDevice8* device = real->device();
    // The Draw helper clears the frame before its one string, so the scene is set up by hand to
    // get two strings into one frame.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    font->RenderText(40, 30, 0xFFFFFFFF, "A", 0);
    font->RenderText(40, 30 + line, 0xFFFFFFFF, "B", 0);
    device->EndScene();
    // The frames must match pixel for pixel, which fails if the newline advances by a different
    // height, doesn't return to x = 40, or draws something itself.
    EXPECT_EQ(both, real->ReadBack());

    // A control: had the newline been ignored, the text would look like "AB" on one line.
    const std::vector<uint32_t> sideBySide = Draw(*font, 40, 30, "AB");
    EXPECT_NE(both, sideBySide);
    font->Release();
}

TEST_F(TextureFontTest, ControlCharactersDeleteAndHighBytesDrawNothingAndDoNotAdvance) {
    std::unique_ptr<TextureFont> font = MakeFont();
    const std::vector<uint32_t> plain = Draw(*font, 10, 10, "AB");
    // Only the draws of the noisy string are to be counted, so those of the plain one are dropped
    // first.
    forwarding->draws.clear();
    // The literal is split before the B because a hex escape takes in as many hex digits as
    // follow, and B is one. The bytes 0x80 and 0xff are negative where char is signed, so a check
    // against 32 has to reject them too and not use them as a table index.
    const std::vector<uint32_t> noisy = Draw(*font, 10, 10,
                                             "A\x01\t\r\x7f\x80\xff"
                                             "B");
    EXPECT_EQ(noisy, plain);
    // A and B make two quads, so four triangles in a single call; skipped characters may not even
    // add empty quads.
    ASSERT_EQ(forwarding->draws.size(), 1u);
    EXPECT_EQ(forwarding->draws[0].primitiveCount, 4u) << "two quads, nothing for the rest";
    font->Release();
}

TEST_F(TextureFontTest, TextTakesTheColourAndItsAlphaTimesTheCoverage) {
    std::unique_ptr<TextureFont> font = MakeFont();
    // Where a glyph covers a pixel fully, the result over black is colour times alpha: 0x80 is
    // 128, and 255 * 128 / 255 gives 128.
    struct Case {
        DWORD color;
        int red, green, blue; // The brightest pixel over black.
    } cases[] = {{0xFFFFFFFF, 255, 255, 255},
                 {0x80FFFFFF, 128, 128, 128},
                 {0xFFFF0000, 255, 0, 0},
                 {0xFF00FF00, 0, 255, 0}};
    for (const Case& c : cases) {
        // The upright strokes of H give pixels with full coverage, which the maximum below depends
        // on.
        const std::vector<uint32_t> frame = Draw(*font, 20, 20, "HHH", c.color);
        int r = 0, g = 0, b = 0;
        for (uint32_t p : frame) {
            // The maximum is taken per channel, so partly covered edge pixels, which are darker,
            // don't matter.
            r = std::max(r, Red(p));
            g = std::max(g, Green(p));
            b = std::max(b, Blue(p));
        }
        EXPECT_NEAR(r, c.red, 3) << std::hex << c.color;
        EXPECT_NEAR(g, c.green, 3) << std::hex << c.color;
        EXPECT_NEAR(b, c.blue, 3) << std::hex << c.color;
    }
    font->Release();
}

TEST_F(TextureFontTest, LeavesEveryRenderAndStageStateAsItFoundThem) {
    std::unique_ptr<TextureFont> font = MakeFont();
    IDirect3DDevice8* device = real->device();
    IDirect3DTexture8* other = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &other), S_OK);

    // Values unlike those blended text needs, such as blending off with ONE and ZERO as factors,
    // so a state that the font changes and doesn't put back shows up in the comparison.
    const std::pair<D3DRENDERSTATETYPE, DWORD> renderStates[] = {
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_ALPHAREF, 0x40},
        {D3DRS_ALPHAFUNC, D3DCMP_LESS},
        {D3DRS_FILLMODE, D3DFILL_WIREFRAME},
        {D3DRS_CULLMODE, D3DCULL_CW},
        {D3DRS_ZENABLE, TRUE},
        {D3DRS_STENCILENABLE, TRUE},
        {D3DRS_CLIPPING, FALSE},
        {D3DRS_EDGEANTIALIAS, TRUE},
        {D3DRS_CLIPPLANEENABLE, 1},
        {D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS},
        {D3DRS_INDEXEDVERTEXBLENDENABLE, TRUE},
        {D3DRS_FOGENABLE, TRUE},
        {D3DRS_LIGHTING, TRUE},
    };
    // Stage 1 is included because an active second stage would act on the text's colour, so a font
    // may well switch it off and then has to restore it.
    struct StageState {
        DWORD stage;
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    } stageStates[] = {
        {0, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
        {0, D3DTSS_COLORARG1, D3DTA_DIFFUSE},
        {0, D3DTSS_COLORARG2, D3DTA_CURRENT},
        {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2},
        {0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE},
        {0, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
        {0, D3DTSS_MINFILTER, D3DTEXF_LINEAR},
        {0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR},
        {0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR},
        {0, D3DTSS_TEXCOORDINDEX, 1},
        {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2},
        {1, D3DTSS_COLOROP, D3DTOP_MODULATE},
        {1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
    };
    // These are set after MakeFont has created the state blocks. The font can therefore give them
    // back only by capturing the device's state when it draws, not by returning to what it saw at
    // creation.
    for (const auto& state : renderStates)
        device->SetRenderState(state.first, state.second);
    for (const StageState& state : stageStates)
        device->SetTextureStageState(state.stage, state.type, state.value);
    device->SetTexture(0, other);

    // Both ways of drawing are tried. The second pass starts from whatever the first one left,
    // which the checks have just compared.
    for (DWORD flags : {DWORD(0), DWORD(TextFiltered)}) {
        device->BeginScene();
        EXPECT_EQ(font->RenderText(5, 5, 0xFFFFFFFF, "State", flags), S_OK);
        device->EndScene();
        for (const auto& state : renderStates) {
            DWORD value = 0;
            device->GetRenderState(state.first, &value);
            EXPECT_EQ(value, state.second) << "render state " << state.first;
        }
        for (const StageState& state : stageStates) {
            DWORD value = 0;
            device->GetTextureStageState(state.stage, state.type, &value);
            EXPECT_EQ(value, state.value) << "stage " << state.stage << " state " << state.type;
        }
        IDirect3DBaseTexture8* bound = nullptr;
        device->GetTexture(0, &bound);
        EXPECT_EQ(bound, static_cast<IDirect3DBaseTexture8*>(other));
        // GetTexture adds a reference to what it returns, so it is given back here; otherwise the
        // texture would outlive the test.
        if (bound)
            bound->Release();
    }

    // The vertex format and the stream are the font's, and stay so.
    DWORD shader = 0;
    device->GetVertexShader(&shader);
    EXPECT_EQ(shader, 0x144u);
    IDirect3DVertexBuffer8* stream = nullptr;
    UINT stride = 0;
    // The stream comes back with an added reference too, which is released after the comparison.
    device->GetStreamSource(0, &stream, &stride);
    EXPECT_EQ(stream, font->vertexBuffer);
    EXPECT_EQ(stride, 28u);
    if (stream)
        stream->Release();

    // The device is shared with the tests that follow, and a leftover such as wireframe filling or
    // the opposite culling would change their pixels. The texture is unbound before the test gives
    // up its own reference.
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_EDGEANTIALIAS, FALSE);
    device->SetRenderState(D3DRS_CLIPPING, TRUE);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    other->Release();
    font->Release();
}

TEST_F(TextureFontTest, WithoutADeviceOrABufferNothingIsDrawn) {
    // Without BuildAtlas the font has no device, and drawing has to report that instead of using a
    // null pointer.
    TextureFont unbuilt("Arial", 12, FontBold);
    EXPECT_EQ(unbuilt.RenderText(0, 0, 0xFFFFFFFF, "A", 0), E_FAIL);

    // This font has an atlas and a device but skips CreateStateBlocks, so it has no vertex buffer
    // to fill. Both the recorded calls and the pixels must show that nothing was drawn.
    TextureFont noBuffer("Arial", 12, FontBold);
    ASSERT_EQ(noBuffer.BuildAtlas(forwarding.get()), S_OK);
    forwarding->draws.clear();
    const std::vector<uint32_t> frame = Draw(noBuffer, 0, 0, "A");
    EXPECT_EQ(forwarding->draws.size(), 0u);
    EXPECT_FALSE(AnyInk(frame));
    noBuffer.Release();
}

TEST_F(TextureFontTest, ReleaseGivesBackEveryDeviceReference) {
    IDirect3DDevice8* device = real->device();
    // Release returns the count that remains, so adding one reference and dropping it again reads
    // the current count without changing it.
    device->AddRef();
    const ULONG before = device->Release();
    {
        // The font is built on the real device itself, whose count is the one being compared.
        Font font;
        EXPECT_EQ(font.Create(device, 12), 0);
        ASSERT_NE(font.textureFont, nullptr);
        EXPECT_NE(font.textureFont->texture, nullptr);
        EXPECT_NE(font.textureFont->vertexBuffer, nullptr);
        EXPECT_NE(font.textureFont->savedStateBlock, 0u);
        EXPECT_NE(font.textureFont->drawingStateBlock, 0u);
        font.Release();
        EXPECT_EQ(font.textureFont, nullptr);
        font.Release(); // A second release does nothing.
    }
    // The same reading as before. A device reference still held on behalf of the font would make
    // it higher.
    device->AddRef();
    EXPECT_EQ(device->Release(), before);
}

TEST(FontColor, ClampsEachChannelAndPacksThemAsArgb) {
    // The second case clamps 300 to 255, -5 to 0 and keeps 128 and 255, which packs to FF 00 80
    // FF. The last clamps at both ends: -1 and -1000 become 0, 256 and 1000 become 255. Clamping
    // comes before packing, since otherwise 256 would spill into the channel above.
    struct Case {
        int a, r, g, b;
        DWORD expected;
    } cases[] = {{128, 255, 255, 255, 0x80FFFFFF},
                 {300, -5, 128, 255, 0xFF0080FF},
                 {0, 0, 0, 0, 0x00000000},
                 {-1, 256, 1000, -1000, 0x00FFFF00}};
    for (const Case& c : cases) {
        Font font;
        font.SetColor(c.a, c.r, c.g, c.b);
        EXPECT_EQ(font.color, c.expected) << c.a << " " << c.r << " " << c.g << " " << c.b;
    }
    // Drawing without Create is harmless and answers 0, the same value that Create gives on
    // success.
    Font uncreated;
    EXPECT_EQ(uncreated.Draw(0, 0, "nothing to draw with"), 0);
}

} // namespace
