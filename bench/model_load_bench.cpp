// Load speed of the model reader on a level-sized model: one million triangles written to a
// temporary file, loaded through Model::Load, beside the time to merely read the same file into
// memory. The device is the null device (Direct3D's rules over a backend that keeps buffers in
// memory), so the figures measure the reading and de-indexing, not a GPU upload.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/log.h"
#include "d3d8_null/null_direct3d.h"
#include "model/model.h"
#include "model/model_reader.h"

namespace {

constexpr int kMeshes = 4;
constexpr int kTrianglesPerMesh = 250000;
constexpr int kVerticesPerMesh = kTrianglesPerMesh / 2;

// A level as the modelling tools write it: six decimals, coordinates in the hundreds.
std::string WriteModel(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return "";
    std::srand(1);
    auto coordinate = [] { return (std::rand() % 2000000 - 1000000) / 1000.0 + 0.000123; };
    auto unit = [] { return (std::rand() % 2000000 - 1000000) / 1000000.0; };
    std::fprintf(file, "// MilkShape 3D ASCII\n\nFrames: 30\nFrame: 1\n\nMeshes: %d\n", kMeshes);
    for (int m = 0; m < kMeshes; ++m) {
        std::fprintf(file, "\"mesh%d\" 0 %d\n%d\n", m, m % 2, kVerticesPerMesh);
        for (int v = 0; v < kVerticesPerMesh; ++v)
            std::fprintf(file, "0 %f %f %f %f %f -1\n", coordinate(), coordinate(), coordinate(),
                         unit(), unit());
        std::fprintf(file, "%d\n", kVerticesPerMesh);
        for (int n = 0; n < kVerticesPerMesh; ++n)
            std::fprintf(file, "%f %f %f\n", unit(), unit(), unit());
        std::fprintf(file, "%d\n", kTrianglesPerMesh);
        for (int t = 0; t < kTrianglesPerMesh; ++t) {
            const int a = std::rand() % kVerticesPerMesh, b = std::rand() % kVerticesPerMesh,
                      c = std::rand() % kVerticesPerMesh;
            std::fprintf(file, "0 %d %d %d %d %d %d 1\n", a, b, c, a, b, c);
        }
    }
    std::fprintf(file, "\nMaterials: 2\n");
    for (int m = 0; m < 2; ++m)
        std::fprintf(file,
                     "\"material%d\"\n0.2 0.2 0.2 1.0\n0.8 0.8 0.8 1.0\n0.0 0.0 0.0 1.0\n"
                     "0.0 0.0 0.0 1.0\n0.0\n1.0\n\"\"\n\"\"\n",
                     m);
    std::fprintf(file, "\nBones: 0\n");
    const long size = std::ftell(file);
    std::fclose(file);
    return size > 0 ? path : "";
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double ReadOnce(const std::string& path, size_t* bytes) {
    const auto start = std::chrono::steady_clock::now();
    FILE* file = std::fopen(path.c_str(), "r");
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::rewind(file);
    std::vector<char> text(size_t(size) + 1);
    *bytes = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    return Seconds(start);
}

double LoadOnce(const std::string& path, int* result) {
    IDirect3DDevice8* device = platform::d3d8_null::CreateNullDevice(64, 64);
    const auto start = std::chrono::steady_clock::now();
    Model model;
    *result = model.Load(device, path.c_str(), 1.0f);
    const double seconds = Seconds(start);
    model.Release();
    device->Release();
    return seconds;
}

// The reading alone, from text already in memory: the load without the file's input.
double ParseOnce(const std::vector<char>& text, int* result) {
    IDirect3DDevice8* device = platform::d3d8_null::CreateNullDevice(64, 64);
    const auto start = std::chrono::steady_clock::now();
    Model model;
    *result = ReadModelText(model, text.data(), text.size(), device, "", 1.0f,
                            DefaultModelTextureLoader());
    const double seconds = Seconds(start);
    model.Release();
    device->Release();
    return seconds;
}

std::vector<char> FileText(const std::string& path) {
    std::vector<char> text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return text;
    char chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.insert(text.end(), chunk, chunk + got);
    std::fclose(file);
    return text;
}

} // namespace

int main() {
    char directory[] = "/tmp/quorvane-model-bench-XXXXXX";
    if (!mkdtemp(directory))
        return 1;
    const std::string path = WriteModel(std::string(directory) + "/level.txt");
    if (path.empty())
        return 1;
    logfile.OpenLog((std::string(directory) + "/log.txt").c_str());

    size_t bytes = 0;
    double read = 1e9, load = 1e9, parse = 1e9;
    int result = 0, parsed = 0;
    const std::vector<char> text = FileText(path);
    // The best of a few runs, each from a warm page cache.
    for (int run = 0; run < 5; ++run) {
        const double r = ReadOnce(path, &bytes);
        read = r < read ? r : read;
        const double l = LoadOnce(path, &result);
        load = l < load ? l : load;
        const double p = ParseOnce(text, &parsed);
        parse = p < parse ? p : parse;
    }
    const double megabytes = double(bytes) / 1e6;
    std::printf("model: %d triangles, %.1f MB of text (%.0f bytes per triangle), load result %d\n",
                kMeshes * kTrianglesPerMesh, megabytes,
                double(bytes) / (kMeshes * kTrianglesPerMesh), result);
    std::printf("read into memory: %8.1f ms  %8.0f MB/s\n", read * 1e3, megabytes / read);
    std::printf("Model::Load:      %8.1f ms  %8.0f MB/s  (%.1fx the bare read)\n", load * 1e3,
                megabytes / load, load / read);
    std::printf("  of which reading text in memory: %8.1f ms  %8.0f MB/s  (result %d)\n",
                parse * 1e3, megabytes / parse, parsed);

    logfile.CloseLog();
    std::remove(path.c_str());
    std::remove((std::string(directory) + "/log.txt").c_str());
    rmdir(directory);
    return result == 1 && parsed == 1 ? 0 : 1;
}
