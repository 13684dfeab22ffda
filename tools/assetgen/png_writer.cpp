// PNG through libpng: 8-bit RGB, no time or text chunks, so the bytes depend on the pixels only.
#include "image_io.h"

#include <png.h>

namespace assetgen {

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// Passed because libpng's default flush would treat the string pointer as a FILE.
void NoFlush(png_structp) {}

} // namespace

std::string EncodePng(const Image& image) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        return {};
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        // info is still null here if creating it failed.
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    std::vector<uint8_t> rgb = image.ToRgb8();
    std::vector<png_bytep> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        // Rows point into rgb, three bytes a pixel: at width 4, row 2 starts at byte 24. rgb must
        // not be resized until the image is written.
        rows[size_t(y)] = &rgb[size_t(y) * size_t(image.width()) * 3];
    }
    // The output function and compression level have to be set before png_write_info, which
    // already emits bytes. Level 9 affects size only, since PNG is lossless.
    png_set_write_fn(png, &out, AppendToString, NoFlush);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace assetgen
