// FreeType faces sized and measured the way GDI sizes and measures its fonts.
#include "gdi/font_face.h"

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <mutex>

namespace platform {
namespace gdi {
namespace {

// The library is never closed: faces may outlive any static that would close it.
FT_Library Library(std::mutex** lock) {
    static std::mutex mutex;
    static FT_Library library = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0)
            return static_cast<FT_Library>(nullptr);
        return created;
    }();
    *lock = &mutex;
    return library;
}

// The slant of a synthesised italic, about 12 degrees, in 16.16 fixed point.
constexpr FT_Fixed kObliqueShear = 0x0366A;

// Pixels from font units, rounded up so that no glyph of the face leaves its cell.
int CeilScaled(long units, int emPixels, int unitsPerEm) {
    return static_cast<int>(std::ceil(static_cast<double>(units) * emPixels / unitsPerEm));
}

} // namespace

std::unique_ptr<FontFace> FontFace::Open(const FontMatch& match, int height) {
    std::mutex* lock = nullptr;
    FT_Library library = Library(&lock);
    if (!library)
        return nullptr;

    std::unique_ptr<FontFace> font(new FontFace());
    {
        std::lock_guard<std::mutex> guard(*lock);
        if (FT_New_Face(library, match.file.c_str(), match.index, &font->face_) != 0) {
            font->face_ = nullptr;
            return nullptr;
        }
    }
    FT_Face face = font->face_;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return nullptr;

    // GDI's cell spans the Windows ascent and descent of the OS/2 table; faces without one
    // fall back to the horizontal header.
    long ascentUnits = face->ascender;
    long descentUnits = -face->descender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        if (os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascentUnits = os2->usWinAscent;
            descentUnits = os2->usWinDescent;
        }
    }
    if (ascentUnits + descentUnits <= 0)
        return nullptr;

    const int unitsPerEm = face->units_per_EM;
    int em = 16;
    if (height < 0) {
        em = -height;
    } else if (height > 0) {
        // The largest em whose cell, rounded up as below, still fits the height asked for.
        em = static_cast<int>(
            std::ceil(static_cast<double>(height) * unitsPerEm / (ascentUnits + descentUnits)));
        while (em > 1 &&
               CeilScaled(ascentUnits, em, unitsPerEm) + CeilScaled(descentUnits, em, unitsPerEm) >
                   height)
            --em;
    }
    if (em < 1)
        em = 1;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0)
        return nullptr;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);

    if (match.oblique) {
        FT_Matrix shear = {0x10000, kObliqueShear, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    }
    font->embolden_ = match.embolden;
    font->emPixels_ = em;
    font->ascent_ = CeilScaled(ascentUnits, em, unitsPerEm);
    font->descent_ = CeilScaled(descentUnits, em, unitsPerEm);
    return font;
}

FontFace::~FontFace() {
    if (!face_)
        return;
    std::mutex* lock = nullptr;
    Library(&lock);
    std::lock_guard<std::mutex> guard(*lock);
    FT_Done_Face(face_);
}

bool FontFace::Load(unsigned char c) {
    // The bytes are Latin-1, whose code points are those of Unicode.
    const FT_UInt index = FT_Get_Char_Index(face_, c);
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return false;
    if (embolden_)
        FT_GlyphSlot_Embolden(face_->glyph);
    return true;
}

int FontFace::Advance(unsigned char c) {
    if (!Load(c))
        return 0;
    return static_cast<int>((face_->glyph->advance.x + 32) >> 6);
}

bool FontFace::Render(unsigned char c, GlyphCoverage* coverage) {
    if (!Load(c))
        return false;
    FT_GlyphSlot slot = face_->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    *coverage = GlyphCoverage();
    if (bitmap.width == 0 || bitmap.rows == 0)
        return true; // A blank glyph such as the space.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return false;
    coverage->rows = bitmap.buffer;
    coverage->pitch = bitmap.pitch;
    coverage->width = static_cast<int>(bitmap.width);
    coverage->height = static_cast<int>(bitmap.rows);
    coverage->left = slot->bitmap_left;
    coverage->top = slot->bitmap_top;
    return true;
}

} // namespace gdi
} // namespace platform
