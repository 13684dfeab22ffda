// PNG decoder over libpng: every colour type and bit depth, tRNS, interlacing; 16-bit channels
// are scaled to 8 bits and gamma chunks are ignored, so texels keep the values as stored.
//
// The verdicts are those of the Windows build's decoder. A malformed ancillary chunk (an sRGB
// intent out of range, a tRNS beside an alpha channel, a cut iCCP, a bKGD of the wrong length,
// one text chunk too many) is left out with a warning on standard error and the image decodes,
// as do image data that go on past the image (the rest is ignored). A CRC that does not match,
// in any chunk, is damage to the file and refuses it, as does every other fault of a critical
// chunk or of the image data.
#include "d3dx/image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "texels are written as B, G, R, A bytes");

namespace d3dx {
namespace {

struct Source {
    const uint8_t* data;
    size_t size;
    size_t offset;
    int warnings = 0;
    char firstWarning[96] = "";
};

// libpng longjmps out of these: they own nothing that needs destroying.
void ReadCallback(png_structp png, png_bytep dst, png_size_t length) {
    Source* s = static_cast<Source*>(png_get_io_ptr(png));
    if (length > s->size - s->offset)
        png_error(png, "read past end of data");
    std::memcpy(dst, s->data + s->offset, length);
    s->offset += length;
}

void ErrorCallback(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
// Benign errors arrive here as warnings (the chunk they are about was left out, or the data
// past the image ignored); the first is kept for the one line said of the file.
void WarningCallback(png_structp png, png_const_charp message) {
    Source* s = static_cast<Source*>(png_get_error_ptr(png));
    if (s->warnings++ == 0)
        std::snprintf(s->firstWarning, sizeof s->firstWarning, "%s", message ? message : "");
}

// Everything that must survive a longjmp lives in the caller's frame (`rows`, `out`); this
// function keeps no object with a destructor of its own past setjmp.
bool Run(png_structp png, png_infop info, Source& src, Image& out, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &src, ReadCallback);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    // No chunk is longer than the file it is in: a length beyond that is refused before its
    // buffer is allocated (a 100-byte file could otherwise ask for gigabytes).
    png_set_chunk_malloc_max(png, src.size);
    // Benign errors are warnings (see WarningCallback); a CRC error is an error in every chunk.
    png_set_benign_errors(png, 1);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    if (!ImageSizeAllowed(w, h))
        return false;
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool alpha = trns || (colorType & PNG_COLOR_MASK_ALPHA);

    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (trns)
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4)
        return false;

    if (!AllocateImage(out, w, h))
        return false;
    out.hasAlpha = alpha;
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = reinterpret_cast<png_bytep>(out.texels.data() + size_t(y) * w);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool DecodePng(const uint8_t* data, size_t size, Image& out) {
    out.Clear();
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    Source src{data, size, 0};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, ErrorCallback, WarningCallback);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    std::vector<png_bytep> rows;
    bool ok = Run(png, info, src, out, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        out.Clear();
    if (ok && src.warnings > 0) {
        std::fprintf(stderr, "PNG: %s: left out", src.firstWarning);
        if (src.warnings > 1)
            std::fprintf(stderr, " (and %d more warnings)", src.warnings - 1);
        std::fputc('\n', stderr);
    }
    return ok;
}

} // namespace d3dx
