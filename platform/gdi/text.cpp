// Fonts and text: faces found by fontconfig, measured and rasterised by FreeType into the
// bitmap selected into a memory context.
#include "gdi/gdi_internal.h"

#include <algorithm>

using platform::gdi::Context;
using platform::gdi::FontFace;

namespace {

// The context's font and bitmap, when it has both.
bool Drawable(HDC dc, Context** context) {
    *context = platform::gdi::LookupContext(dc);
    return *context && (*context)->font && (*context)->font->face;
}

int Extent(FontFace& face, LPCSTR text, int count) {
    int width = 0;
    for (int i = 0; i < count; ++i)
        width += face.Advance(static_cast<unsigned char>(text[i]));
    return width;
}

// Pixels are 0x00RRGGBB; COLORREF is 0x00BBGGRR.
uint32_t PixelOf(COLORREF color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

void FillRect(platform::gdi::Bitmap& bitmap, int left, int top, int right, int bottom,
              uint32_t pixel) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, bitmap.width);
    bottom = std::min(bottom, bitmap.height);
    for (int y = top; y < bottom; ++y)
        std::fill(bitmap.Row(y) + left, bitmap.Row(y) + std::max(left, right), pixel);
}

uint32_t Blend(uint32_t under, uint32_t over, unsigned coverage) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned a = (under >> shift) & 0xFF;
        const unsigned b = (over >> shift) & 0xFF;
        const unsigned mixed = (a * (255 - coverage) + b * coverage + 127) / 255;
        result |= mixed << shift;
    }
    return result;
}

void Composite(platform::gdi::Bitmap& bitmap, const platform::gdi::GlyphCoverage& glyph, int x,
               int y, uint32_t pixel, bool antialiased) {
    for (int row = 0; row < glyph.height; ++row) {
        const int py = y + row;
        if (py < 0 || py >= bitmap.height)
            continue;
        uint32_t* out = bitmap.Row(py);
        const unsigned char* in = glyph.rows + row * glyph.pitch;
        for (int column = 0; column < glyph.width; ++column) {
            const int px = x + column;
            if (px < 0 || px >= bitmap.width)
                continue;
            unsigned coverage = in[column];
            if (!antialiased)
                coverage = coverage >= 128 ? 255 : 0;
            if (coverage)
                out[px] = Blend(out[px], pixel, coverage);
        }
    }
}

} // namespace

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outputPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    // Widths, rotation, decorations, character sets and precisions are not offered: the face
    // keeps its own proportions and draws upright, undecorated Latin-1.
    (void)width, (void)escapement, (void)orientation, (void)underline, (void)strikeOut;
    (void)charSet, (void)outputPrecision, (void)clipPrecision, (void)pitchAndFamily;

    platform::gdi::FontRequest request;
    request.family = faceName ? faceName : "";
    request.weight = weight;
    request.italic = italic != 0;
    platform::gdi::FontMatch match;
    if (!platform::gdi::MatchFont(platform::gdi::SystemFontConfig(), request, &match))
        return nullptr;
    std::unique_ptr<FontFace> face = FontFace::Open(match, height);
    if (!face)
        return nullptr;
    auto font =
        std::make_shared<platform::gdi::Font>(std::move(face), quality != NONANTIALIASED_QUALITY);
    return static_cast<HFONT>(platform::gdi::Register(std::move(font)));
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
    Context* context = nullptr;
    if (!Drawable(dc, &context) || !size || count < 0 || (count > 0 && !text))
        return FALSE;
    FontFace& face = *context->font->face;
    size->cx = Extent(face, text, count);
    size->cy = face.Ascent() + face.Descent();
    return TRUE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx) {
    (void)dx;
    Context* context = nullptr;
    if (!Drawable(dc, &context) || !context->bitmap || (count > 0 && !text))
        return FALSE;
    platform::gdi::Bitmap& bitmap = *context->bitmap;
    FontFace& face = *context->font->face;

    const int top = (context->textAlign & TA_BASELINE) == TA_BASELINE ? y - face.Ascent() : y;
    if (options & ETO_OPAQUE) {
        const uint32_t background = PixelOf(context->backgroundColor);
        if (rect)
            FillRect(bitmap, rect->left, rect->top, rect->right, rect->bottom, background);
        else
            FillRect(bitmap, x, top, x + Extent(face, text, static_cast<int>(count)),
                     top + face.Ascent() + face.Descent(), background);
    }

    const uint32_t ink = PixelOf(context->textColor);
    const int baseline = top + face.Ascent();
    int pen = x;
    for (UINT i = 0; i < count; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        platform::gdi::GlyphCoverage glyph;
        if (face.Render(c, &glyph) && glyph.rows)
            Composite(bitmap, glyph, pen + glyph.left, baseline - glyph.top, ink,
                      context->font->antialiased);
        pen += face.Advance(c);
    }
    return TRUE;
}
