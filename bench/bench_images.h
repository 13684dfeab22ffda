// Test images made in memory for the image benchmarks: a picture with smooth and noisy parts,
// encoded as PNG (RGB or RGBA) or JPEG.
#pragma once

#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace benchimages {

// A picture with smooth and noisy parts, so that every PNG filter type gets its rows.
inline std::vector<uint8_t> Picture(uint32_t side, int channels) {
    // Expects 3 or 4 channels, stored row by row without padding.
    std::vector<uint8_t> rgb(size_t(side) * side * channels);
    // The fixed seed gives the same picture on each run, so timings stay comparable.
    std::mt19937 random(11);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* p = &rgb[(size_t(y) * side + x) * channels];
            // A checkerboard of 64 x 64 squares: x = 70, y = 10 gives 1 ^ 0 and is noisy, x = 70,
            // y = 70 gives 1 ^ 1 and is smooth.
            const bool noisy = ((x / 64) ^ (y / 64)) & 1;
            const uint32_t n = noisy ? random() & 31 : 0;
            // The sum wraps at 256: with side 512, x = 511 gives 254, and noise of 31 makes 285,
            // stored as 29.
            p[0] = uint8_t(x * 255 / side + n);
            p[1] = uint8_t(y * 255 / side + n);
            p[2] = uint8_t((x + y) * 127 / side);
            if (channels == 4)
                p[3] = uint8_t(255 - n);
        }
    return rgb;
}

// libpng hands over each finished piece here; the io pointer is the vector given to
// png_set_write_fn.
inline void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Needed although it is empty: with a null flush function libpng falls back to its default, which
// treats the io pointer as a FILE.
inline void FlushNothing(png_structp) {}

inline std::vector<uint8_t> EncodePng(uint32_t side, int channels) {
    const std::vector<uint8_t> pixels = Picture(side, channels);
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, FlushNothing);
    png_set_IHDR(png, info, side, side, 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < side; ++y)
        png_write_row(png, &pixels[size_t(y) * side * channels]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline std::vector<uint8_t> EncodeJpeg(uint32_t side) {
    const std::vector<uint8_t> pixels = Picture(side, 3);
    jpeg_compress_struct c;
    jpeg_error_mgr error;
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates and grows the memory itself. The pointer and
    // size are final only after jpeg_finish_compress, and the caller frees the buffer.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = c.image_height = side;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set before; the quality then replaces the
    // default tables.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[size_t(c.next_scanline) * side * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace benchimages
