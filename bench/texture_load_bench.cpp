// Textures from files through the device: D3DXCreateTextureFromFileExA as the model loader calls
// it (a managed texture with its full mip chain) on PNG and JPEG files written here, beside
// decoding the same file alone in the same run, so that the ratio is what loading costs on top
// of decoding. Needs an X display: run under tools/with-xserver.sh.
#include <benchmark/benchmark.h>

#include "bench_images.h"
#include "d3dx/image.h"
#include "platform_file.h"
#include "support/test_device.h"

#include <d3d8.h>
#include <d3dx8tex.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const UINT kSize = 64;

// The file of one kind and size in a scratch folder, written once.
std::string FileOf(char kind, uint32_t side) {
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/texture-load-bench-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
    }
    const std::string path =
        folder + "/" + kind + std::to_string(side) + (kind == 'j' ? ".jpg" : ".png");
    if (access(path.c_str(), R_OK) != 0) {
        const std::vector<uint8_t> bytes =
            kind == 'j' ? benchimages::EncodeJpeg(side) : benchimages::EncodePng(side, 3);
        if (FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
    }
    return path;
}

template <char kKind> void BM_Load(benchmark::State& state) {
    testsupport::TestDevice setup;
    if (!setup.Create(kSize, kSize)) {
        state.SkipWithError("no device (no X display?)");
        return;
    }
    const std::string path = FileOf(kKind, uint32_t(state.range(0)));
    for (auto _ : state) {
        IDirect3DTexture8* texture = nullptr;
        if (FAILED(D3DXCreateTextureFromFileExA(setup.device(), path.c_str(), D3DX_DEFAULT,
                                                D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                                D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &texture)))
            state.SkipWithError("load failed");
        else
            texture->Release();
    }
}

// Reading and decoding the same file, nothing else.
template <char kKind> void BM_Decode(benchmark::State& state) {
    const std::string path = FileOf(kKind, uint32_t(state.range(0)));
    for (auto _ : state) {
        platform::FileBytes bytes;
        d3dx::Image image;
        if (platform::ReadWholeFile(path.c_str(), d3dx::kMaxImageFileBytes, &bytes) !=
                platform::FileStatus::kOk ||
            !d3dx::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.texels.data());
    }
}

BENCHMARK(BM_Load<'p'>)->Name("load PNG")->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode<'p'>)
    ->Name("decode PNG alone (baseline)")
    ->Arg(512)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<'j'>)->Name("load JPEG")->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode<'j'>)
    ->Name("decode JPEG alone (baseline)")
    ->Arg(512)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
