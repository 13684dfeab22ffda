// Memory contexts, DIB sections, selection and MulDiv.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/sanitizer.h"

namespace {

BITMAPINFO Info(LONG width, LONG height, WORD bits = 32, DWORD compression = BI_RGB) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = compression;
    return info;
}

TEST(MulDiv, RoundsHalfAwayFromZeroAndRejectsWhatDoesNotFit) {
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {12, 96, 72, 16},       {12, 48, 72, 8}, {1, 1, 2, 1},
        {-1, 1, 2, -1},         {1, -1, 2, -1},  {-1, -1, 2, 1},
        {5, 1, 3, 2},           {4, 1, 3, 1},    {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
        {0x7FFFFFFF, 2, 1, -1}, {7, 3, 0, -1},   {50, 48, 72, 33},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(DeviceContext, ReportsNinetySixDotsPerInchAndOnlyTextMapping) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
    EXPECT_EQ(SetMapMode(dc, 2), 0) << "other mapping modes are not offered";
    EXPECT_EQ(SetTextColor(dc, 0x00FFFFFF), 0x00000000u);
    EXPECT_EQ(SetTextColor(dc, 0), 0x00FFFFFFu);
    EXPECT_EQ(SetBkColor(dc, 0), 0x00FFFFFFu);
    EXPECT_EQ(SetTextAlign(dc, TA_TOP | TA_LEFT), 0u);

    HDC second = CreateCompatibleDC(dc);
    EXPECT_NE(second, nullptr);
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc)) << "a deleted context is no longer a context";
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
}

TEST(DibSection, TopDownSectionIsZeroFilledWithRowsOfWidthPixels) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = Info(64, -32);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    for (int i = 0; i < 64 * 32; ++i)
        ASSERT_EQ(pixels[i], 0u) << "pixel " << i;
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap));
    DeleteDC(dc);
}

TEST(DibSection, RefusesWhatIsNotA32BitRgbSection) {
    const BITMAPINFO refused[] = {Info(16, 16, 24), Info(16, 16, 32, 3), Info(0, 16), Info(16, 0),
                                  Info(-4, 16)};
    for (const BITMAPINFO& info : refused) {
        void* bits = &bits;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    BITMAPINFO good = Info(16, 16);
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(nullptr, &good, 1, &bits, nullptr, 0), nullptr)
        << "palette-indexed colours are not offered";
}

// Under an address-space limit, in a child: a section whose pixels do not fit is a failed call,
// as on Windows, not an exception into the caller. The sanitizers cannot run under such a limit.
TEST(DibSection, OutOfMemoryIsAFailedCall) {
#if defined(QUORVANE_ADDRESS_SANITIZER) || defined(QUORVANE_THREAD_SANITIZER)
    GTEST_SKIP() << "a sanitizer reserves more address space than the limit";
#endif
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit = {rlim_t(512) << 20, rlim_t(512) << 20};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(3);
        const BITMAPINFO huge = Info(16384, 16384); // 1 GiB of pixels
        void* bits = &bits;
        HBITMAP bitmap = CreateDIBSection(nullptr, &huge, DIB_RGB_COLORS, &bits, nullptr, 0);
        _exit(bitmap == nullptr && bits == nullptr ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST(Selection, GivesBackThePreviousObjectOfTheSameKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = Info(8, -8);
    void* bits = nullptr;
    HBITMAP first = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HBITMAP second = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             VARIABLE_PITCH, "Arial");
    ASSERT_NE(font, nullptr);

    HGDIOBJ initialBitmap = SelectObject(dc, first);
    EXPECT_NE(initialBitmap, nullptr);
    EXPECT_EQ(SelectObject(dc, second), static_cast<HGDIOBJ>(first));
    HGDIOBJ initialFont = SelectObject(dc, font);
    EXPECT_NE(initialFont, nullptr);
    EXPECT_NE(initialFont, initialBitmap);
    EXPECT_EQ(SelectObject(dc, initialBitmap), static_cast<HGDIOBJ>(second));
    EXPECT_EQ(SelectObject(dc, initialFont), static_cast<HGDIOBJ>(font));

    int foreign = 0;
    EXPECT_EQ(SelectObject(dc, &foreign), nullptr) << "an unknown handle is refused";
    EXPECT_FALSE(DeleteObject(&foreign));
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(second));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteDC(dc));
}

} // namespace
