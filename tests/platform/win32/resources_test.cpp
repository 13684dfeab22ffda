// Icons, cursors, stock objects and message boxes without a display.
#include "win32_test_support.h"

#include "win32/win32_internal.h"

#include <cstdlib>
#include <string>

namespace {

TEST(Icon, Resource101IsTheProgramsIcon) {
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101));
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(icon, LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101)));
    EXPECT_EQ(nullptr, LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(102)));
    EXPECT_EQ(nullptr, LoadIconA(GetModuleHandleA(nullptr), "QUORVANE"));
    EXPECT_NE(nullptr, LoadIconA(nullptr, IDI_APPLICATION));
}

TEST(Icon, TheEmblemIsA32By32ImageWithTransparentCorners) {
    SDL_Surface* image =
        platform::win32::IconSurface(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101)));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(32, image->w);
    EXPECT_EQ(32, image->h);
    ASSERT_EQ(static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888), image->format->format);
    auto pixel = [&](int x, int y) {
        return static_cast<const Uint32*>(image->pixels)[y * image->pitch / 4 + x];
    };
    EXPECT_EQ(0u, pixel(0, 0) >> 24) << "corner transparent";
    EXPECT_EQ(0u, pixel(31, 0) >> 24);
    EXPECT_EQ(0xFFu, pixel(16, 3) >> 24) << "disc opaque";
    EXPECT_EQ(0xFFu, pixel(16, 8) >> 24) << "ring opaque";
    // The ring is pale, the disc inside it blue.
    EXPECT_GT((pixel(16, 8) >> 16) & 0xFF, 0xE0u);
    EXPECT_LT((pixel(16, 16) >> 16) & 0xFF, 0x40u);
    EXPECT_EQ(nullptr, platform::win32::IconSurface(LoadIconA(nullptr, IDI_APPLICATION)));
}

TEST(Cursor, TheStandardArrow) {
    EXPECT_NE(nullptr, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(nullptr, LoadCursorA(GetModuleHandleA(nullptr), IDC_ARROW));
    EXPECT_EQ(nullptr, LoadCursorA(nullptr, MAKEINTRESOURCEA(1)));
}

TEST(StockObject, BrushesAreDistinctHandles) {
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    EXPECT_NE(nullptr, white);
    EXPECT_NE(nullptr, black);
    EXPECT_NE(white, black);
    EXPECT_EQ(white, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(nullptr, GetStockObject(-1));
    EXPECT_EQ(nullptr, GetStockObject(1000));
}

// Sets an environment variable for the scope, restoring it afterwards.
class ScopedUnset {
  public:
    explicit ScopedUnset(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) {
            had_ = true;
            value_ = value;
        }
        unsetenv(name);
    }
    ~ScopedUnset() {
        if (had_)
            setenv(name_, value_.c_str(), 1);
    }

  private:
    const char* name_;
    bool had_ = false;
    std::string value_;
};

TEST(MessageBox, WithoutADisplayItWritesCaptionAndTextAndAnswersOk) {
    ScopedUnset display("DISPLAY");
    ScopedUnset wayland("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, "Failed to read in configuration file.", "Error", MB_OK));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, err.find("MessageBoxA caption=\"Error\" text=\"Failed to read in configuration "
                           "file.\"\n"))
        << err;
    EXPECT_NE(std::string::npos, err.find("cannot be shown")) << err;
}

TEST(MessageBox, TheEchoEscapesQuotesBackslashesAndLineEnds) {
    ScopedUnset display("DISPLAY");
    ScopedUnset wayland("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    MessageBoxA(nullptr, "two\nlines \"quoted\" C:\\dir", "Cap\"tion", MB_OK);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, err.find("MessageBoxA caption=\"Cap\\\"tion\" text=\"two\\nlines \\\"quoted\\\" "
                           "C:\\\\dir\"\n"))
        << err;
}

} // namespace
