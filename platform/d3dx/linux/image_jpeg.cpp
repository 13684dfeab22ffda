// JPEG decoder over libjpeg-turbo: baseline, progressive, arithmetic, greyscale, restart markers,
// RGB-coded and CMYK/YCCK files (inverted Adobe CMYK as the library delivers it).
#include "d3dx/image.h"

#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "texels are written as B, G, R, A bytes");

namespace d3dx {
namespace {

// A file needing more scans than this is hostile: each scan re-reads the whole image.
constexpr int kMaxScans = 1000;

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings are ignored except a premature end of data: the library would pad the missing part
// of the image with grey and call it a success.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) {}

void Progress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        ErrorExit(cinfo);
}

uint32_t CmykToArgb(const JSAMPLE* p, bool inverted) {
    uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted)
        c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    // Now each value is the amount of light left: 255 = none of that ink.
    uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Nothing with a destructor is created between setjmp and the library calls; the buffers live
// in the caller's frame.
bool Run(jpeg_decompress_struct& cinfo, ErrorManager& err, jpeg_progress_mgr& progress,
         const uint8_t* data, size_t size, Image& out, std::vector<JSAMPLE>& scratch) {
    if (setjmp(err.jump))
        return false;
    jpeg_create_decompress(&cinfo); // clears everything but the error manager
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, (unsigned long)size);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    if (!ImageSizeAllowed(cinfo.image_width, cinfo.image_height))
        return false;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    const uint32_t w = cinfo.output_width, h = cinfo.output_height;
    if (cinfo.output_components != 4 || !AllocateImage(out, w, h))
        return false;
    if (cmyk)
        scratch.resize(size_t(w) * 4);
    const bool inverted = cinfo.saw_Adobe_marker != 0;
    while (cinfo.output_scanline < h) {
        uint32_t* row = out.texels.data() + size_t(cinfo.output_scanline) * w;
        JSAMPROW dst = cmyk ? scratch.data() : reinterpret_cast<JSAMPROW>(row);
        if (jpeg_read_scanlines(&cinfo, &dst, 1) != 1)
            return false;
        if (cmyk)
            for (uint32_t x = 0; x < w; ++x)
                row[x] = CmykToArgb(scratch.data() + 4 * size_t(x), inverted);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, Image& out) {
    out.Clear();
    if (!data || size < 3 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    err.pub.output_message = OutputMessage;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = Progress;
    std::vector<JSAMPLE> scratch;
    bool ok = Run(cinfo, err, progress, data, size, out, scratch);
    jpeg_destroy_decompress(&cinfo);
    if (!ok)
        out.Clear();
    return ok;
}

} // namespace d3dx
