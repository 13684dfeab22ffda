// Fonts matched through fontconfig, measured and drawn into a DIB section.
#include <gtest/gtest.h>

#include <windows.h>

#include "gdi/font_face.h"

#include <cstdint>
#include <string>

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 96;

HFONT MakeFont(int height, int weight = FW_NORMAL, bool italic = false,
               const char* face = "Arial") {
    return CreateFontA(height, 0, 0, 0, weight, italic, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH,
                       face);
}

// The ink of a drawing: the bounding box of every pixel that differs from `background`.
struct Box {
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};

class Canvas : public ::testing::Test {
  protected:
    void SetUp() override {
        dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc, nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        pixels = static_cast<uint32_t*>(bits);
        SelectObject(dc, bitmap);
        SetTextColor(dc, 0x00FFFFFF);
        SetBkColor(dc, 0x00000000);
        SetTextAlign(dc, TA_TOP | TA_LEFT);
    }
    void TearDown() override {
        DeleteObject(bitmap);
        DeleteDC(dc);
        for (HFONT font : fonts)
            DeleteObject(font);
    }
    HFONT Use(HFONT font) {
        EXPECT_NE(font, nullptr);
        fonts.push_back(font);
        SelectObject(dc, font);
        return font;
    }
    uint32_t At(int x, int y) const { return pixels[y * kWidth + x]; }
    Box Ink(uint32_t background = 0) const {
        Box box;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (At(x, y) != background) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
        return box;
    }
    SIZE Extent(const std::string& text) {
        SIZE size = {-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size));
        return size;
    }
    void Draw(int x, int y, const std::string& text, UINT options = ETO_OPAQUE) {
        EXPECT_TRUE(ExtTextOutA(dc, x, y, options, nullptr, text.c_str(),
                                static_cast<UINT>(text.size()), nullptr));
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    uint32_t* pixels = nullptr;
    std::vector<HFONT> fonts;
};

TEST(FontMatching, FindsMetricCompatibleSubstitutesAndFallsBackToSans) {
    using platform::gdi::FontMatch;
    using platform::gdi::FontRequest;
    FcConfig* config = platform::gdi::SystemFontConfig();
    ASSERT_NE(config, nullptr);
    struct Case {
        FontRequest request;
        const char* file;
    } cases[] = {
        {{"Arial", FW_BOLD, false}, "LiberationSans-Bold."},
        {{"Arial", FW_NORMAL, false}, "LiberationSans-Regular."},
        {{"Arial", FW_NORMAL, true}, "LiberationSans-Italic."},
        {{"Arial", FW_BOLD, true}, "LiberationSans-BoldItalic."},
    };
    for (const Case& c : cases) {
        FontMatch match;
        ASSERT_TRUE(platform::gdi::MatchFont(config, c.request, &match));
        EXPECT_NE(match.file.find(c.file), std::string::npos) << match.file;
        EXPECT_FALSE(match.embolden);
        EXPECT_FALSE(match.oblique);
    }

    FontMatch unknown, sans;
    ASSERT_TRUE(platform::gdi::MatchFont(config, {"No Such Face Anywhere", 400, false}, &unknown));
    ASSERT_TRUE(platform::gdi::MatchFont(config, {"sans-serif", 400, false}, &sans));
    EXPECT_EQ(unknown.file, sans.file);

    FcConfig* empty = FcConfigCreate();
    FontMatch none;
    EXPECT_FALSE(platform::gdi::MatchFont(empty, {"Arial", 400, false}, &none))
        << "with no fonts at all there is nothing to match";
    FcConfigDestroy(empty);
}

TEST_F(Canvas, CellHeightIsAscentPlusDescentAndWidthTheSumOfAdvances) {
    // Liberation Sans: Windows ascent 1854 and descent 434 of 2048 units, at a 16-pixel em
    // and rounded up, are 15 + 4 pixels.
    Use(MakeFont(-16, FW_BOLD));
    EXPECT_EQ(Extent("A").cy, 19);
    EXPECT_EQ(Extent("").cx, 0);
    EXPECT_EQ(Extent("AB").cx, Extent("A").cx + Extent("B").cx);
    EXPECT_LT(Extent("i").cx, Extent("W").cx);
    EXPECT_GT(Extent(" ").cx, 0) << "a blank glyph still advances";
}

TEST_F(Canvas, BoldPutsDownMoreInk) {
    auto inkOf = [&](int weight) {
        std::fill(pixels, pixels + kWidth * kHeight, 0u);
        Use(MakeFont(-24, weight));
        Draw(0, 0, "Wilhelm");
        long total = 0;
        for (int i = 0; i < kWidth * kHeight; ++i)
            total += pixels[i] & 0xFF;
        return total;
    };
    const long normal = inkOf(FW_NORMAL);
    EXPECT_GT(inkOf(FW_BOLD), normal * 5 / 4);
}

TEST_F(Canvas, NegativeHeightIsTheEmSizeAndPositiveTheCellHeight) {
    // The capital H of Liberation Sans is 1409 of 2048 units tall: 22 pixels at a 32-pixel em.
    Use(MakeFont(-32));
    Draw(10, 10, "H");
    Box em = Ink();
    ASSERT_FALSE(em.Empty());
    EXPECT_NEAR(em.bottom - em.top + 1, 22, 1);

    std::fill(pixels, pixels + kWidth * kHeight, 0u);
    Use(MakeFont(32));
    EXPECT_LE(Extent("H").cy, 32);
    EXPECT_GE(Extent("H").cy, 30);
    Draw(10, 10, "H");
    Box cell = Ink();
    EXPECT_NEAR(cell.bottom - cell.top + 1, 20, 1);
}

TEST_F(Canvas, GlyphsSitOnTheBaselineBelowTheCellTopLeft) {
    Use(MakeFont(-32, FW_BOLD));
    const SIZE cell = Extent("H");
    const int ascent = 15 * 2 - 1; // ceil(1854 * 32 / 2048)
    Draw(20, 8, "H", 0);
    Box ink = Ink();
    ASSERT_FALSE(ink.Empty());
    EXPECT_EQ(ink.bottom, 8 + ascent - 1) << "the baseline is `ascent` pixels below the top";
    EXPECT_GE(ink.left, 20);
    EXPECT_LT(ink.left, 20 + 4);
    EXPECT_LT(ink.right, 20 + cell.cx);
    EXPECT_GE(ink.top, 8);

    bool partial = false;
    for (int y = ink.top; y <= ink.bottom; ++y)
        for (int x = ink.left; x <= ink.right; ++x) {
            const uint32_t p = At(x, y);
            const uint32_t blue = p & 0xFF;
            ASSERT_EQ(p >> 24, 0u) << "GDI leaves the fourth byte alone";
            ASSERT_EQ((p >> 16) & 0xFF, blue) << "white text on black is grey";
            ASSERT_EQ((p >> 8) & 0xFF, blue);
            partial = partial || (blue > 0 && blue < 255);
        }
    EXPECT_TRUE(partial) << "glyph edges are anti-aliased";
}

TEST_F(Canvas, OpaqueFillsTheCellWithTheBackgroundAndInkTakesTheTextColour) {
    Use(MakeFont(-16));
    const SIZE cell = Extent("Tx");
    SetBkColor(dc, RGB(0, 0, 255));
    SetTextColor(dc, RGB(255, 0, 0));
    Draw(30, 20, "Tx");
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 30 && x < 30 + cell.cx && y >= 20 && y < 20 + cell.cy;
            const uint32_t p = At(x, y);
            if (!inside)
                ASSERT_EQ(p, 0u) << x << "," << y << " is outside the cell";
            else
                ASSERT_EQ(p & 0x00FF00u, 0u) << "only red text over a blue background";
        }
    EXPECT_EQ(At(30, 20), 0x000000FFu) << "the cell's corner is background";
    bool red = false;
    for (int y = 20; y < 20 + cell.cy; ++y)
        for (int x = 30; x < 30 + cell.cx; ++x)
            red = red || At(x, y) == 0x00FF0000u;
    EXPECT_TRUE(red) << "fully covered pixels take the text colour";
}

TEST_F(Canvas, ItalicSlantsAndUnknownFacesStillDraw) {
    Use(MakeFont(-40, FW_NORMAL, true));
    Draw(20, 4, "l", 0);
    Box ink = Ink();
    ASSERT_FALSE(ink.Empty());
    auto rowCentre = [&](int y) {
        int sum = 0, n = 0;
        for (int x = 0; x < kWidth; ++x)
            if ((At(x, y) & 0xFF) > 128)
                sum += x, ++n;
        return n ? static_cast<double>(sum) / n : 0.0;
    };
    EXPECT_GT(rowCentre(ink.top + 2), rowCentre(ink.bottom - 2) + 2.0);

    std::fill(pixels, pixels + kWidth * kHeight, 0u);
    Use(MakeFont(-16, FW_NORMAL, false, "No Such Face Anywhere"));
    Draw(0, 0, "Hello");
    EXPECT_FALSE(Ink().Empty());
}

TEST_F(Canvas, DrawingNeedsAFontAndABitmapButASelectedFontMayBeDeleted) {
    SIZE size;
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "A", 1, &size)) << "no font selected";
    EXPECT_FALSE(ExtTextOutA(dc, 0, 0, 0, nullptr, "A", 1, nullptr));
    EXPECT_FALSE(ExtTextOutA(nullptr, 0, 0, 0, nullptr, "A", 1, nullptr));

    HFONT font = MakeFont(-16);
    SelectObject(dc, font);
    EXPECT_TRUE(DeleteObject(font));
    Draw(0, 0, "A");
    EXPECT_FALSE(Ink().Empty()) << "the context keeps its font until it is deselected";

    HDC bare = CreateCompatibleDC(nullptr);
    HFONT other = MakeFont(-16);
    SelectObject(bare, other);
    EXPECT_TRUE(GetTextExtentPoint32A(bare, "A", 1, &size));
    EXPECT_FALSE(ExtTextOutA(bare, 0, 0, 0, nullptr, "A", 1, nullptr)) << "nothing to draw into";
    DeleteDC(bare);
    DeleteObject(other);
}

} // namespace
