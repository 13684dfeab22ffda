/*
 * Finds a font file and turns text into either polygons or pixels. For polygons, TextShapes has
 * FreeType walk each unscaled outline through callbacks that flatten it into contours, which
 * GroupContours then sorts into rims and holes. For pixels, MeasureText and DrawText share one
 * walk over the rendered glyphs, so both place the pen alike. Both ways step the pen by kerning
 * and advance, and take each byte of the text as one character code.
 */
#include "lettering.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace assetgen {

std::string FindFontFile(const std::string& pattern) {
    std::string result;
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    // The configuration's rules and then the defaults have to be filled in before FcFontMatch can
    // choose well.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(config, pat, &res);
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // The string belongs to the match, so it is copied before the match is destroyed.
            result = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    FcConfigDestroy(config);
    return result;
}

namespace {

// Owns the FreeType library and one face for the length of a call. A null face tells the user that
// either step failed; the face is released before the library it came from.
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    explicit Face(const std::string& file) {
        if (FT_Init_FreeType(&library) == 0) {
            if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
                face = nullptr;
            }
        }
    }
    ~Face() {
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }
};

// The state handed to the outline callbacks. FreeType passes only the new points of each segment,
// so pen keeps the mapped end of the last one as the start of the next.
struct Flattener {
    std::vector<Contour> contours;
    Vec2 pen;
    double scale;
    Vec2 offset;
    Vec2 Map(const FT_Vector* v) const {
        return {v->x * scale + offset.x, v->y * scale + offset.y};
    }
};

// Starts a new contour, which the other callbacks extend. Returning 0 lets the decomposition go
// on; another value would stop it.
int MoveTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->contours.emplace_back();
    f->pen = f->Map(to);
    f->contours.back().push_back(f->pen);
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->pen = f->Map(to);
    f->contours.back().push_back(f->pen);
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    Vec2 p0 = f->pen, p1 = f->Map(control), p2 = f->Map(to);
    const int steps = 8;
    // Starts at 1 because the start point is already in the contour. Halfway, at i = 4, the
    // weights of the three points are 0.25, 0.5 and 0.25.
    for (int i = 1; i <= steps; ++i) {
        double t = double(i) / steps, s = 1 - t;
        f->contours.back().push_back(p0 * (s * s) + p1 * (2 * s * t) + p2 * (t * t));
    }
    f->pen = p2;
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    Vec2 p0 = f->pen, p1 = f->Map(c1), p2 = f->Map(c2), p3 = f->Map(to);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        double t = double(i) / steps, s = 1 - t;
        f->contours.back().push_back(p0 * (s * s * s) + p1 * (3 * s * s * t) +
                                     p2 * (3 * s * t * t) + p3 * (t * t * t));
    }
    f->pen = p3;
    return 0;
}

// Groups a glyph's contours into outer rims and the holes they contain.
std::vector<Shape> GroupContours(std::vector<Contour> contours) {
    // Font formats differ in which way outer rims turn, so the contour with the largest area is
    // taken as a rim and its sign marks the others.
    double largest = 0, sign = 1;
    for (const Contour& c : contours) {
        double a = SignedArea(c);
        if (std::fabs(a) > largest) {
            largest = std::fabs(a);
            sign = a > 0 ? 1 : -1;
        }
    }
    std::vector<Shape> shapes;
    std::vector<Contour> holes;
    for (Contour& c : contours) {
        if (c.size() < 3) {
            continue;
        }
        if (SignedArea(c) * sign > 0) {
            // Whatever the font's direction, rims are stored with positive area and holes with
            // negative area.
            shapes.push_back({SignedArea(c) > 0 ? c : Reversed(c), {}});
        } else {
            holes.push_back(SignedArea(c) < 0 ? c : Reversed(c));
        }
    }
    // Runs after all rims are collected, since best points into shapes, which must not grow
    // meanwhile. A hole goes to the smallest rim around its first point, so one inside a nested
    // rim is not given to the outer one; a hole within no rim is dropped.
    for (Contour& h : holes) {
        Shape* best = nullptr;
        for (Shape& s : shapes) {
            if (PointInContour(s.outer, h.front()) &&
                (!best || std::fabs(SignedArea(s.outer)) < std::fabs(SignedArea(best->outer)))) {
                best = &s;
            }
        }
        if (best) {
            best->holes.push_back(h);
        }
    }
    return shapes;
}

} // namespace

std::vector<Shape> TextShapes(const std::string& fontFile, const std::string& text, double emSize,
                              double& width) {
    std::vector<Shape> shapes;
    width = 0;
    Face f(fontFile);
    if (!f.face) {
        return shapes;
    }
    // Font units to em units: with 2048 units per em and emSize 1, an advance of 1024 becomes 0.5.
    const double scale = emSize / f.face->units_per_EM;
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    double penX = 0;
    FT_UInt previous = 0;
    for (unsigned char ch : text) {
        FT_UInt index = FT_Get_Char_Index(f.face, ch);
        // Glyph 0 stands for a missing character, so there is no kerning after one, nor before the
        // first glyph.
        if (previous && FT_HAS_KERNING(f.face)) {
            FT_Vector k;
            // Unscaled kerning is in font units, like the outlines and advances loaded here, so
            // one scale serves all three.
            FT_Get_Kerning(f.face, previous, index, FT_KERNING_UNSCALED, &k);
            penX += k.x * scale;
        }
        if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
            continue;
        }
        Flattener flat;
        flat.scale = scale;
        flat.offset = {penX, 0};
        FT_Outline_Decompose(&f.face->glyph->outline, &funcs, &flat);
        std::vector<Contour> cleaned;
        for (const Contour& c : flat.contours) {
            cleaned.push_back(Simplify(c, emSize * 1e-4));
        }
        for (Shape& s : GroupContours(cleaned)) {
            shapes.push_back(std::move(s));
        }
        penX += f.face->glyph->advance.x * scale;
        previous = index;
    }
    width = penX;
    return shapes;
}

namespace {

// Calls fn for each rendered glyph with the pen before its advance, then once with a null glyph
// and the final pen. The previous glyph carries over from run to run, so kerning also works across
// a colour change.
template <typename GlyphFn>
bool ForEachGlyph(const std::string& fontFile, const std::vector<TextRun>& runs, int pixelSize,
                  GlyphFn fn) {
    Face f(fontFile);
    if (!f.face || FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(pixelSize)) != 0) {
        return false;
    }
    long pen = 0; // 26.6 fixed point
    FT_UInt previous = 0;
    for (const TextRun& run : runs) {
        for (unsigned char ch : run.text) {
            FT_UInt index = FT_Get_Char_Index(f.face, ch);
            if (previous && FT_HAS_KERNING(f.face)) {
                FT_Vector k;
                FT_Get_Kerning(f.face, previous, index, FT_KERNING_DEFAULT, &k);
                pen += k.x;
            }
            if (FT_Load_Glyph(f.face, index, FT_LOAD_RENDER) == 0) {
                fn(f.face->glyph, pen, run.color);
                pen += f.face->glyph->advance.x;
            }
            previous = index;
        }
    }
    fn(nullptr, pen, Color{});
    return true;
}

} // namespace

int MeasureText(const std::string& fontFile, const std::vector<TextRun>& runs, int pixelSize) {
    long width = 0;
    ForEachGlyph(fontFile, runs, pixelSize, [&](FT_GlyphSlot glyph, long pen, Color) {
        if (!glyph) {
            width = pen;
        }
    });
    // Rounds up to whole pixels: 130 gives 193 / 64 = 3, while 128 gives exactly 2. When the font
    // fails to open the result is 0.
    return int((width + 63) / 64);
}

bool DrawText(TextLayer& layer, const std::string& fontFile, const std::vector<TextRun>& runs,
              int pixelSize, int x, int baseline) {
    return ForEachGlyph(fontFile, runs, pixelSize, [&](FT_GlyphSlot glyph, long pen, Color color) {
        if (!glyph) {
            return;
        }
        const FT_Bitmap& bm = glyph->bitmap;
        // Adding 32 rounds the pen to the nearest pixel: 100 is about 1.56 pixels and gives 2.
        int left = x + int((pen + 32) / 64) + glyph->bitmap_left;
        // bitmap_top counts upwards from the baseline, while layer rows count downwards.
        int top = baseline - glyph->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            for (unsigned col = 0; col < bm.width; ++col) {
                int px = left + int(col), py = top + int(row);
                // Glyphs may reach past the layer; the pixels outside are skipped.
                if (px < 0 || py < 0 || px >= layer.width || py >= layer.height) {
                    continue;
                }
                // Rows are pitch bytes apart, which can be more than the width.
                double c = bm.buffer[row * unsigned(bm.pitch) + col] / 255.0;
                size_t i = size_t(py * layer.width + px);
                // Where glyphs overlap, the greater coverage wins instead of adding up, and a tie
                // keeps the earlier colour.
                if (c > layer.coverage[i]) {
                    layer.coverage[i] = c;
                    layer.color[i] = color;
                }
            }
        }
    });
}

} // namespace assetgen
