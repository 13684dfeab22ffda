// Image decoding: the PNG and JPEG decoders on 512 x 512 and 4096 x 4096 images made here, beside
// the libraries' own plain paths in the same run (libpng's simplified reader to B, G, R, A
// bytes; libjpeg's scanline loop to R, G, B), which do the same decompression and no more.
#include <benchmark/benchmark.h>

#include "bench_images.h"
#include "d3dx/image.h"

#include <jpeglib.h>
#include <png.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

using benchimages::EncodeJpeg;
using benchimages::EncodePng;

// Made once per kind and size, outside the timed loops.
const std::vector<uint8_t>& File(char kind, uint32_t side) {
    static std::map<std::pair<char, uint32_t>, std::vector<uint8_t>> files;
    auto& file = files[{kind, side}];
    if (file.empty())
        file = kind == 'j' ? EncodeJpeg(side) : EncodePng(side, kind == 'a' ? 4 : 3);
    return file;
}

void Report(benchmark::State& state, uint32_t side) {
    state.counters["Mtexels/s"] = benchmark::Counter(double(state.iterations()) * side * side / 1e6,
                                                     benchmark::Counter::kIsRate);
}

template <char kKind> void BM_Decode(benchmark::State& state) {
    const uint32_t side = uint32_t(state.range(0));
    const std::vector<uint8_t>& file = File(kKind, side);
    for (auto _ : state) {
        d3dx::Image image;
        if (!d3dx::DecodeImage(file.data(), file.size(), image))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.texels.data());
    }
    Report(state, side);
}

// libpng's simplified reader to B, G, R, A bytes: the same inflate and row filters.
template <char kKind> void BM_PngSimplified(benchmark::State& state) {
    const uint32_t side = uint32_t(state.range(0));
    const std::vector<uint8_t>& file = File(kKind, side);
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        image.format = PNG_FORMAT_BGRA;
        std::vector<uint8_t> texels(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, texels.data(), 0, nullptr))
            state.SkipWithError("simplified read failed");
        benchmark::DoNotOptimize(texels.data());
    }
    Report(state, side);
}

// libjpeg's scanline loop to R, G, B bytes.
void BM_JpegScanlines(benchmark::State& state) {
    const uint32_t side = uint32_t(state.range(0));
    const std::vector<uint8_t>& file = File('j', side);
    for (auto _ : state) {
        jpeg_decompress_struct d;
        jpeg_error_mgr error;
        d.err = jpeg_std_error(&error);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, file.data(), file.size());
        jpeg_read_header(&d, TRUE);
        jpeg_start_decompress(&d);
        std::vector<uint8_t> rgb(size_t(d.output_width) * d.output_height * 3);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = &rgb[size_t(d.output_scanline) * d.output_width * 3];
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(rgb.data());
    }
    Report(state, side);
}

BENCHMARK(BM_Decode<'p'>)
    ->Name("DecodePng RGB")
    ->Arg(512)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngSimplified<'p'>)
    ->Name("libpng simplified RGB (baseline)")
    ->Arg(512)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode<'a'>)
    ->Name("DecodePng RGBA")
    ->Arg(512)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngSimplified<'a'>)
    ->Name("libpng simplified RGBA (baseline)")
    ->Arg(512)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode<'j'>)->Name("DecodeJpeg")->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegScanlines)
    ->Name("libjpeg scanlines (baseline)")
    ->Arg(512)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
