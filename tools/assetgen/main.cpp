// assetgen: writes the demo's models and images.
//
//   assetgen DATA_DIR            every asset, under DATA_DIR/objects and DATA_DIR/textures
//   assetgen --stress DIR [N]    a benchmark level of about N triangles (default 1000000)
//
// The output depends on nothing but this program and the installed font: no clock, no
// random device, fixed seeds and fixed number formatting.
#include "assets.h"
#include "file_util.h"
#include "lettering.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace assetgen;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: assetgen DATA_DIR | assetgen --stress DIR [TRIANGLES]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    std::string first = argv[1];
    if (first == "--stress") {
        if (argc < 3) {
            return Usage();
        }
        long triangles = argc > 3 ? std::atol(argv[3]) : 1000000;
        return WriteStressLevel(argv[2], triangles) ? 0 : 1;
    }
    const std::string data = first;
    const std::string font = FindFontFile("DejaVu Sans:bold");
    if (font.empty()) {
        std::fprintf(stderr, "assetgen: no font found\n");
        return 1;
    }
    const std::string objects = JoinPath(data, "objects");
    const std::string textures = JoinPath(data, "textures");
    bool ok = WriteTitleModel(JoinPath(objects, "qvn"), font) &&
              WriteLevel(JoinPath(objects, "level")) && WriteSkybox(JoinPath(objects, "skybox")) &&
              WriteCloudBox(JoinPath(objects, "cloud box")) && WriteOverlays(textures, font) &&
              WriteBillboards(textures);
    return ok ? 0 : 1;
}
