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
#include "model/milkshape_text.h"
#include "model/model.h"
#include "model/model_reader.h"

namespace {

constexpr int kMeshes = 4;
constexpr int kTrianglesPerMesh = 250000;
// Also the number of normals, so one random index is valid for both lists.
constexpr int kVerticesPerMesh = kTrianglesPerMesh / 2;

// A level as the modelling tools write it: six decimals, coordinates in the hundreds.
std::string WriteModel(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return "";
    // The fixed seed repeats the same random sequence on each run.
    std::srand(1);
    // Values lie between about -1000 and 1000 in steps of 0.001; the small addend fills the last
    // three of the six decimals, so the reader has no trailing zeros to gain from.
    auto coordinate = [] { return (std::rand() % 2000000 - 1000000) / 1000.0 + 0.000123; };
    auto unit = [] { return (std::rand() % 2000000 - 1000000) / 1000000.0; };
    std::fprintf(file, "// MilkShape 3D ASCII\n\nFrames: 30\nFrame: 1\n\nMeshes: %d\n", kMeshes);
    for (int m = 0; m < kMeshes; ++m) {
        // Name, flags and material index, then the vertex count. The index alternates between the
        // two materials written at the end.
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
            // The same three indices serve as positions and as normals. Being random, they jump
            // all over the vertex list instead of walking through it in order.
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

// The path must exist, which main makes sure of before calling. Opening, allocating and closing
// are all inside the measured time.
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

// The scanner's part alone: the same steps over the same text as the reader's, into arrays,
// without a device, de-indexing or a vertex buffer; the lists read at once (in parts, where the
// scanner finds they pay) or one item at a time. 0 in `result` when a step fails.
double ScanOnce(const std::vector<char>& text, bool atOnce, int* result) {
    std::vector<float> floats(size_t(kVerticesPerMesh) * 5);
    std::vector<int> ints(size_t(kTrianglesPerMesh) * 8);
    const auto start = std::chrono::steady_clock::now();
    MilkShapeText scanner(text.data(), text.size());
    int frames = 0, frame = 0, meshes = 0;
    bool ok = scanner.Header() == 1 && scanner.Frames(&frames, &frame) == 2 &&
              scanner.Meshes(&meshes) == 1;
    for (int m = 0; m < meshes && ok; ++m) {
        char name[kModelNameSize];
        int flags = 0, material = 0, vertices = 0, normals = 0, faces = 0, bone = 0;
        long last = 0;
        ok = scanner.MeshLine(name, &flags, &material) == 3 && scanner.Count(&vertices) == 1;
        // A list the scanner does not read at once is read one item at a time, as the reader does.
        if (ok && !(atOnce && scanner.Vertices(vertices, floats.data(), &last)))
            for (int i = 0; ok && i < vertices; ++i)
                ok = scanner.Vertex(&flags, &floats[size_t(i) * 5], &bone) == 7;
        ok = ok && scanner.Count(&normals) == 1;
        if (ok && !(atOnce && scanner.Normals(normals, floats.data(), &last)))
            for (int i = 0; ok && i < normals; ++i)
                ok = scanner.Normal(&floats[size_t(i) * 3]) == 3;
        ok = ok && scanner.Count(&faces) == 1;
        if (ok && !(atOnce && scanner.Faces(faces, vertices, normals, ints.data(), &last)))
            for (int i = 0; ok && i < faces; ++i)
                ok = scanner.Face(&ints[size_t(i) * 8]) == 8;
    }
    *result = ok ? 1 : 0;
    return Seconds(start);
}

// Reads in chunks of 65536 bytes until fread returns 0, so the size need not be known beforehand.
// An unreadable file gives an empty vector.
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
    double read = 1e9, load = 1e9, parse = 1e9, scan = 1e9, serial = 1e9;
    int result = 0, parsed = 0, scanned = 0, scannedSerially = 0;
    const std::vector<char> text = FileText(path);
    // The best of a few runs, each from a warm page cache.
    for (int run = 0; run < 5; ++run) {
        const double r = ReadOnce(path, &bytes);
        read = r < read ? r : read;
        const double l = LoadOnce(path, &result);
        load = l < load ? l : load;
        const double p = ParseOnce(text, &parsed);
        parse = p < parse ? p : parse;
        const double t = ScanOnce(text, true, &scanned);
        scan = t < scan ? t : scan;
        const double u = ScanOnce(text, false, &scannedSerially);
        serial = u < serial ? u : serial;
    }
    const double megabytes = double(bytes) / 1e6;
    std::printf("model: %d triangles, %.1f MB of text (%.0f bytes per triangle), load result %d\n",
                kMeshes * kTrianglesPerMesh, megabytes,
                double(bytes) / (kMeshes * kTrianglesPerMesh), result);
    std::printf("read into memory: %8.1f ms  %8.0f MB/s\n", read * 1e3, megabytes / read);
    std::printf("Model::Load:      %8.1f ms  %8.0f MB/s  (%.1fx the bare read)\n", load * 1e3,
                megabytes / load, load / read);
    std::printf("  of which reading text in memory: %8.1f ms  %8.0f MB/s  (%.1fx the bare read, "
                "result %d)\n",
                parse * 1e3, megabytes / parse, parse / read, parsed);
    std::printf(
        "    of which the scanner's steps alone: %8.1f ms  %8.0f MB/s  (%.1fx the bare read, "
        "result %d)\n",
        scan * 1e3, megabytes / scan, scan / read, scanned);
    std::printf(
        "    the same steps one item at a time:  %8.1f ms  %8.0f MB/s  (%.1fx the bare read, "
        "%.1fx the parts, result %d)\n",
        serial * 1e3, megabytes / serial, serial / read, serial / scan, scannedSerially);

    logfile.CloseLog();
    std::remove(path.c_str());
    std::remove((std::string(directory) + "/log.txt").c_str());
    rmdir(directory);
    return result == 1 && parsed == 1 && scanned == 1 && scannedSerially == 1 ? 0 : 1;
}
