// DIB sections: 32-bit bitmaps in memory whose pixels the caller reads and writes directly.
#include "gdi/gdi_internal.h"

#include <cstdlib>
#include <new>

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
    if (bits)
        *bits = nullptr;
    (void)offset;
    if (dc && !platform::gdi::LookupContext(dc))
        return nullptr;
    if (!info || usage != DIB_RGB_COLORS || section)
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 ||
        header.biBitCount != 32 || header.biCompression != BI_RGB)
        return nullptr;
    const long width = header.biWidth;
    const long height = std::labs(static_cast<long>(header.biHeight));
    // Bounded so that the pixel count and the rows' byte offsets fit comfortably.
    constexpr long kMaxSide = 16384;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;

    // Out of memory is a failed call, as on Windows, never an exception into the caller.
    try {
        auto bitmap = std::make_shared<platform::gdi::Bitmap>(
            static_cast<int>(width), static_cast<int>(height), header.biHeight < 0);
        void* pixels = bitmap->pixels.data();
        HGDIOBJ handle = platform::gdi::Register(std::move(bitmap));
        if (bits)
            *bits = pixels;
        return static_cast<HBITMAP>(handle);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
