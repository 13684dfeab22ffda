// quorvane-check FILE...: says of each model file whether the program would load it, and if
// not, where and why; what its textures resolve to; its counts and bounds; and whether it fits
// the view of the slot it is meant for.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "model_check.h"
#include "report_text.h"

namespace {

const char kUsage[] =
    "usage: quorvane-check [--quiet] [--slot title|level|sky|clouds] FILE...\n"
    "Reads each model file as the program's loader does and reports whether it loads, where\n"
    "and why not, its textures, its counts and bounds, and how it fits the view of its slot\n"
    "(taken from the path data/objects/.../<name>.txt unless --slot says). Exit code 0 when\n"
    "every file loads, 1 otherwise.\n";

bool ColourWanted() {
    const char* term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && !std::getenv("NO_COLOR") && term &&
           std::strcmp(term, "dumb") != 0;
}

// A file in one of the formats modelling tools export, which quorvane-convert reads and the
// program does not: its ending, lower case, or null.
const char* ConvertibleEnding(const std::string& path) {
    static const char* const kEndings[] = {".gltf", ".glb", ".obj", ".fbx", ".dae",  ".ply",
                                           ".stl",  ".3ds", ".x",   ".3mf", ".ms3d", ".blend"};
    std::string lower = path;
    for (char& c : lower)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* ending : kEndings) {
        const size_t n = std::strlen(ending);
        if (lower.size() > n && lower.compare(lower.size() - n, n, ending) == 0)
            return ending;
    }
    return nullptr;
}

} // namespace

static int Check(int argc, char** argv) {
    modelcheck::ReportStyle style;
    style.colour = ColourWanted();
    modelcheck::Slot slot = modelcheck::Slot::Title;
    bool slotGiven = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quiet" || arg == "-q") {
            style.quiet = true;
        } else if (arg == "--slot" && i + 1 < argc) {
            if (!modelcheck::SlotOfOption(argv[++i], &slot)) {
                std::fprintf(stderr, "quorvane-check: no slot \"%s\"\n%s", argv[i], kUsage);
                return 1;
            }
            slotGiven = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            std::fprintf(stderr, "quorvane-check: unknown option %s\n%s", arg.c_str(), kUsage);
            return 1;
        } else if (arg != "--") {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    bool all = true;
    for (size_t i = 0; i < files.size(); ++i) {
        const modelcheck::ModelCheck check =
            modelcheck::CheckModel(files[i], slotGiven ? &slot : nullptr);
        all = all && check.loads;
        const std::string text = modelcheck::ReportText(check, style);
        std::fputs(text.c_str(), stdout);
        if (!check.loads)
            if (const char* ending = ConvertibleEnding(files[i]))
                std::printf("  %s is a %s file, which the program does not read: convert it "
                            "first (quorvane-convert %s data/objects/<slot>/<name>.txt)\n",
                            files[i].c_str(), ending, files[i].c_str());
        if (!style.quiet && i + 1 < files.size())
            std::fputs("\n", stdout);
    }
    return all ? 0 : 1;
}

int main(int argc, char** argv) {
    try {
        return Check(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "quorvane-check: stopped: %s\n", failure.what());
        return 1;
    }
}
