// Inside platform/gdi only: a face found by fontconfig and opened with FreeType at one pixel
// size, answering GDI's questions: the cell's ascent and descent, a character's advance and
// its anti-aliased coverage.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#ifdef __EMSCRIPTEN__
typedef struct _FcConfig FcConfig; // no fontconfig in the browser: web/font_matcher.cpp matches
#else
#include <fontconfig/fontconfig.h>
#endif

#include <memory>
#include <string>

namespace platform {
namespace gdi {

struct FontRequest {
    std::string family;
    int weight = 400; // 100 to 900, as GDI counts.
    bool italic = false;
};

struct FontMatch {
    std::string file;
    int index = 0;
    bool embolden = false; // The face is lighter than asked: thicken its outlines.
    bool oblique = false;  // The face is upright but italic was asked: slant its outlines.
};

// The best face of `config` for the request (an unknown family gives the configuration's
// default sans face). False when the configuration holds no usable face.
bool MatchFont(FcConfig* config, const FontRequest& request, FontMatch* match);
// The process's configuration, loaded on first use; null when fontconfig cannot start.
FcConfig* SystemFontConfig();

// One character's coverage: 8-bit rows `pitch` bytes apart; `left` and `top` place its
// top-left corner relative to the pen on the baseline (top counts upwards).
struct GlyphCoverage {
    const unsigned char* rows = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

class FontFace {
  public:
    // `height` as CreateFontA takes it: negative the em size in pixels, positive the cell
    // height, 0 a default size. Null when the file cannot be opened at that size.
    static std::unique_ptr<FontFace> Open(const FontMatch& match, int height);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int EmPixels() const { return emPixels_; }
    // The hinted advance of the character, in whole pixels; 0 when it cannot be loaded.
    int Advance(unsigned char c);
    // Rasterises the character; the coverage stays valid until the next call on this face.
    bool Render(unsigned char c, GlyphCoverage* coverage);

  private:
    FontFace() = default;
    bool Load(unsigned char c);

    FT_Face face_ = nullptr;
    bool embolden_ = false;
    int ascent_ = 0;
    int descent_ = 0;
    int emPixels_ = 0;
};

} // namespace gdi
} // namespace platform
