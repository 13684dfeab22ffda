// Mip-chain building: HalveBox on a 1024 x 1024 image down to 1 x 1, beside the same chain
// built with the plain per-block, per-channel mean it replaced, in the same run.
#include <benchmark/benchmark.h>

#include "d3dx/image_ops.h"

#include <algorithm>
#include <random>

namespace {

d3dx::Image Noise() {
    d3dx::Image image;
    image.width = image.height = 1024;
    // A fixed seed, so both benchmarks halve the same texels.
    std::mt19937 random(7);
    image.texels.resize(size_t(image.width) * image.height);
    for (uint32_t& t : image.texels)
        t = uint32_t(random());
    return image;
}

void PlainHalve(const d3dx::Image& src, d3dx::Image& dst) {
    // A side of 1 stays 1, so a long, thin image keeps shrinking along its other side.
    const uint32_t w = std::max(1u, src.width / 2), h = std::max(1u, src.height / 2);
    dst.width = w;
    dst.height = h;
    dst.texels.assign(size_t(w) * h, 0);
    for (uint32_t y = 0; y < h; ++y) {
        const uint32_t y0 = std::min(2 * y, src.height - 1);
        // The last row and column reach to the source's edge, so an odd size loses nothing: width
        // 5 gives w = 2, and x = 1 covers columns 2 to 4. The clamp to width - 1 lets a source one
        // texel wide average that single column.
        const uint32_t y1 = (y == h - 1) ? src.height - 1 : std::min(2 * y + 1, src.height - 1);
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t x0 = std::min(2 * x, src.width - 1);
            const uint32_t x1 = (x == w - 1) ? src.width - 1 : std::min(2 * x + 1, src.width - 1);
            uint32_t sum[4] = {0, 0, 0, 0}, n = 0;
            for (uint32_t sy = y0; sy <= y1; ++sy)
                for (uint32_t sx = x0; sx <= x1; ++sx, ++n) {
                    uint32_t t = src.texels[size_t(sy) * src.width + sx];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (t >> (8 * c)) & 255;
                }
            uint32_t out = 0;
            // Adding n / 2 rounds to the nearest value: a sum of 10 over 4 texels gives 12 / 4 =
            // 3. A mean never exceeds 255, so no channel spills into the next.
            for (int c = 0; c < 4; ++c)
                out |= ((sum[c] + n / 2) / n) << (8 * c);
            dst.texels[size_t(y) * w + x] = out;
        }
    }
}

template <void (*Halve)(const d3dx::Image&, d3dx::Image&)>
void BM_MipChain(benchmark::State& state) {
    const d3dx::Image top = Noise();
    d3dx::Image a, b;
    for (auto _ : state) {
        Halve(top, a);
        // The first halving made 512 x 512 and nine more reach 1 x 1. Swapping keeps the newest
        // level in a and hands the older image back as the next target.
        while (a.width > 1 || a.height > 1) {
            Halve(a, b);
            std::swap(a, b);
        }
        benchmark::DoNotOptimize(a.texels.data());
    }
    // Counts the texels of the top level only, not those of the smaller levels.
    state.counters["texels_per_second"] =
        benchmark::Counter(double(state.iterations()) * 1024 * 1024, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MipChain<d3dx::HalveBox>)->Name("HalveBox");
BENCHMARK(BM_MipChain<PlainHalve>)->Name("PlainPerBlockMean (baseline)");

} // namespace

BENCHMARK_MAIN();
