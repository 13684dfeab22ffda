// Inside platform/gdi only: the records behind device-context, bitmap and font handles, and
// the registry that tells a live handle from a stale or foreign one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/font_face.h"

namespace platform {
namespace gdi {

struct Object {
    enum class Kind { Bitmap, Font };
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
};

// A 32-bit DIB section: pixels 0x00RRGGBB, rows `width` pixels apart.
struct Bitmap : Object {
    Bitmap(int w, int h, bool down)
        : Object(Kind::Bitmap), width(w), height(h), topDown(down),
          pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0u) {}
    // Row y counted from the top, whichever way the section is stored.
    uint32_t* Row(int y) {
        const int stored = topDown ? y : height - 1 - y;
        return pixels.data() + static_cast<size_t>(stored) * static_cast<size_t>(width);
    }
    int width;
    int height;
    bool topDown;
    std::vector<uint32_t> pixels;
};

struct Font : Object {
    Font(std::unique_ptr<FontFace> f, bool smooth)
        : Object(Kind::Font), face(std::move(f)), antialiased(smooth) {}
    std::unique_ptr<FontFace> face;
    bool antialiased;
};

// A memory device context. It shares ownership of what is selected into it, so deleting a
// selected object leaves the context working until the object is deselected.
struct Context {
    std::shared_ptr<Bitmap> bitmap;
    std::shared_ptr<Font> font;
    COLORREF textColor = 0x00000000;
    COLORREF backgroundColor = 0x00FFFFFF;
    UINT textAlign = TA_TOP | TA_LEFT;
    int mapMode = MM_TEXT;
};

// Handles are the addresses of the records; only registered ones are accepted.
HGDIOBJ Register(std::shared_ptr<Object> object);
std::shared_ptr<Object> Lookup(HGDIOBJ handle);
bool Unregister(HGDIOBJ handle);

HDC RegisterContext(std::unique_ptr<Context> context);
Context* LookupContext(HDC dc);
bool UnregisterContext(HDC dc);

// What SelectObject gives back for a context's initial bitmap and font: selecting them again
// deselects the program's object; deleting them does nothing.
HGDIOBJ DefaultBitmapHandle();
HGDIOBJ DefaultFontHandle();

} // namespace gdi
} // namespace platform
