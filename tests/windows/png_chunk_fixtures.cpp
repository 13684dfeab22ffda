// Writes the PNG chunk faults of png_chunk_cases.h as files, one per case, for the comparison of
// the two builds' decoders: <out>/<number>-<ok|refused>.png, the verdict both must give, and
// <out>/cases.txt naming each.
// Usage: png_chunk_fixtures OUT-DIR
#include <cstdio>
#include <string>

#include "png_chunk_cases.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: png_chunk_fixtures OUT-DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    FILE* list = std::fopen((out + "/cases.txt").c_str(), "w");
    if (!list)
        return 1;
    int number = 0;
    for (const pngchunks::Case& c : pngchunks::kCases) {
        pngchunks::Options options;
        c.fault(options);
        const pngchunks::Bytes file = pngchunks::Png(options);
        char name[64];
        std::snprintf(name, sizeof name, "%02d-%s.png", ++number, c.decodes ? "ok" : "refused");
        FILE* png = std::fopen((out + "/" + name).c_str(), "wb");
        if (!png || std::fwrite(file.data(), 1, file.size(), png) != file.size())
            return 1;
        std::fclose(png);
        std::fprintf(list, "%s %s\n", name, c.what);
    }
    std::fclose(list);
    return 0;
}
