// Decodes every image of the shared test sets with this build's D3DX decoders and writes what
// it got: one line per file, "<file> ok <width> <height> <alpha 0|1>" or "<file> refused", and
// the texels of each decoded file (0xAARRGGBB, little-endian, rows top first) as
// <out>/<file with '/' as '_'>.raw. Built for Linux (libpng, libjpeg) and for Windows (WIC), so
// that a test can hold the two decodes side by side.
// Usage: image_verdicts TESTDATA-DIR OUT-DIR [FOLDER]: with FOLDER, only TESTDATA-DIR/FOLDER's
// PNG files.
#include "d3dx/image.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The sets and the file endings read from each.
struct Set {
    const char* folder;
    const char* ending;
};
const Set kSets[] = {{"pngsuite", ".png"},   {"bmpsuite/g", ".bmp"}, {"bmpsuite/q", ".bmp"},
                     {"bmpsuite/b", ".bmp"}, {"jpeg", ".jpg"},       {"jpeg", ".png"}};

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path.string().c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: image_verdicts TESTDATA-DIR OUT-DIR [FOLDER]\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path out = argv[2];
    std::error_code error;
    fs::create_directories(out, error);
    std::vector<Set> sets(std::begin(kSets), std::end(kSets));
    if (argc == 4)
        sets = {{argv[3], ".png"}};
    for (const Set& set : sets) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root / set.folder, error))
            if (entry.path().extension() == set.ending)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string file = std::string(set.folder) + "/" + name;
            const std::vector<uint8_t> bytes = ReadFile(root / set.folder / name);
            d3dx::Image image;
            if (!d3dx::DecodeImage(bytes.data(), bytes.size(), image)) {
                std::printf("%s refused\n", file.c_str());
                continue;
            }
            std::printf("%s ok %u %u %d\n", file.c_str(), image.width, image.height,
                        image.hasAlpha ? 1 : 0);
            std::string dump = file;
            std::replace(dump.begin(), dump.end(), '/', '_');
            if (FILE* raw = std::fopen((out / (dump + ".raw")).string().c_str(), "wb")) {
                std::fwrite(image.texels.data(), 4, image.texels.size(), raw);
                std::fclose(raw);
            }
        }
    }
    return 0;
}
