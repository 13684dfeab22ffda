// One image decoder on arbitrary bytes; QV_DECODER names it (DecodeBmp, DecodePng, ...).
// A decoder must never read past the buffer, must keep its size limits, and must give either a
// whole image or nothing.
#include <cstdio>
#include <cstdlib>

#include "d3dx/image.h"

#ifndef QV_DECODER
#error "QV_DECODER names the decoder under test"
#endif

namespace {

[[noreturn]] void Fail(const char* what, const d3dx::Image& image) {
    std::fprintf(stderr, "%s: %s (%ux%u, %zu texels, alpha %d)\n", QV_DECODER_NAME, what,
                 image.width, image.height, image.texels.size(), image.hasAlpha);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A heap copy of exactly `size` bytes, so that a read past the end is an overflow.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    for (size_t i = 0; i < size; ++i)
        copy[i] = data[i];
    d3dx::Image image;
    const bool decoded = d3dx::QV_DECODER(copy, size, image);
    std::free(copy);

    if (!decoded) {
        if (image.width || image.height || !image.texels.empty())
            Fail("failure left an image behind", image);
        return 0;
    }
    if (image.width == 0 || image.height == 0)
        Fail("decoded an empty image", image);
    if (!d3dx::ImageSizeAllowed(image.width, image.height))
        Fail("decoded an image beyond the size limits", image);
    if (image.texels.size() != uint64_t(image.width) * image.height)
        Fail("texel count differs from width x height", image);
    if (!image.hasAlpha) {
        for (uint32_t texel : image.texels)
            if ((texel >> 24) != 0xFF)
                Fail("an opaque image has a texel that is not opaque", image);
    }
    return 0;
}
