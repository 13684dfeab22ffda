// quorvane-convert IN OUT.txt: converts a model from the formats modelling tools export (glTF
// 2.0, Wavefront OBJ, binary MilkShape and whatever else the import library reads well) into
// the MilkShape 3D ASCII file the program loads, its textures beside it, and checks the result
// with the program's own loader.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "import_child.h"

#include "milkshape_writer.h"
#include "model_check.h"
#include "model_preparation.h"
#include "report_text.h"
#include "scene_import.h"
#include "texture_files.h"

namespace {

const char kUsage[] =
    "usage: quorvane-convert [options] IN OUT.txt\n"
    "Converts IN (glTF .gltf/.glb, .obj, binary .ms3d, ...) into the MilkShape 3D ASCII file\n"
    "OUT.txt that the program loads, with its textures written beside it.\n"
    "  --scale S                 scales the model by S about its origin\n"
    "  --fit title|level|sky|clouds\n"
    "                            centres and sizes the model for that slot's view\n"
    "  --flip-winding            turns every triangle round (for a model drawn inside out)\n"
    "  --effect MATERIAL=chrome|additive\n"
    "                            gives the material the program's sphere-mapped chrome or its\n"
    "                            additive blending; may be given more than once\n"
    "  --quiet                   says nothing unless something goes wrong\n"
    "  --memory-limit MIB        the import's address space (default 2048)\n"
    "  --time-limit SECONDS      the import's CPU time (default 60; it may wait twice that)\n"
    "  --allow-outside           reads files the model names outside its own folder too\n";

// A whole number from 1 to `most`, digits only.
bool WholeNumber(const char* text, unsigned long most, unsigned long* out) {
    unsigned long value = 0;
    const char* c = text;
    for (; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + unsigned(*c - '0');
        if (value > most)
            return false;
    }
    if (c == text || *c || value < 1)
        return false;
    *out = value;
    return true;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "quorvane-convert: %s\n", message.c_str());
    return 1;
}

// The slot whose folder `out` is written into (data/objects/qvn/ and the others, by its last
// folder's name, without regard to case), or false.
bool SlotOfFolder(const std::string& out, modelcheck::Slot* slot) {
    auto lastFolder = [](std::string path) {
        for (char& c : path)
            c = c == '\\' ? '/' : char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        const size_t end = path.find_last_of('/');
        if (end == std::string::npos)
            return std::string();
        const size_t start = path.find_last_of('/', end == 0 ? 0 : end - 1);
        return path.substr(start == std::string::npos ? 0 : start + 1,
                           end - (start == std::string::npos ? 0 : start + 1));
    };
    const std::string folder = lastFolder(out);
    for (modelcheck::Slot candidate : modelcheck::kSlots)
        if (!folder.empty() && folder == lastFolder(modelcheck::Info(candidate).path)) {
            *slot = candidate;
            return true;
        }
    return false;
}

} // namespace

static int Convert(int argc, char** argv) {
    modelconvert::ImportOptions import;
    modelconvert::ImportLimits limits;
    modelconvert::PrepareOptions prepare;
    bool scaled = false, quiet = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--scale" && more) {
            char* end = nullptr;
            prepare.scale = std::strtof(argv[++i], &end);
            if (!end || *end || !(prepare.scale > 0) || prepare.scale > 1e6f)
                return Fail(std::string("--scale needs a number above 0, not ") + argv[i]);
            scaled = true;
        } else if (arg == "--fit" && more) {
            if (!modelcheck::SlotOfOption(argv[++i], &prepare.slot))
                return Fail(std::string("--fit takes title, level, sky or clouds, not ") + argv[i]);
            prepare.fit = true;
        } else if (arg == "--memory-limit" && more) {
            if (!WholeNumber(argv[++i], 1ul << 20, &limits.memoryMiB))
                return Fail(std::string("--memory-limit takes a whole number of MiB, not ") +
                            argv[i]);
        } else if (arg == "--time-limit" && more) {
            if (!WholeNumber(argv[++i], 86400, &limits.cpuSeconds))
                return Fail(std::string("--time-limit takes a whole number of seconds, not ") +
                            argv[i]);
        } else if (arg == "--allow-outside") {
            import.allowOutside = true;
        } else if (arg == "--flip-winding") {
            import.flipWinding = true;
        } else if (arg == "--effect" && more) {
            const std::string effect = argv[++i];
            const size_t equals = effect.rfind('=');
            const std::string kind = equals == std::string::npos ? "" : effect.substr(equals + 1);
            if (equals == std::string::npos || equals == 0 ||
                (kind != "chrome" && kind != "additive"))
                return Fail("--effect takes MATERIAL=chrome or MATERIAL=additive, not " + effect);
            prepare.effects[effect.substr(0, equals)] |=
                kind == "chrome" ? modelconvert::kChrome : modelconvert::kAdditive;
        } else if (arg == "--quiet" || arg == "-q") {
            quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "quorvane-convert: unknown option %s\n%s", arg.c_str(), kUsage);
            return 1;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    if (scaled && prepare.fit)
        return Fail("--scale and --fit exclude each other");
    const std::string& in = files[0];
    const std::string& out = files[1];

    modelconvert::OutModel model;
    std::vector<std::string> warnings;
    std::string error;
    if (!modelconvert::ImportSceneGuarded(in, import, limits, &model, &warnings, &error) ||
        !modelconvert::PrepareModel(&model, prepare, &warnings, &error))
        return Fail(error);
    std::vector<std::string> written;
    if (!modelconvert::WriteTextures(&model, out, &written, &error))
        return Fail(error);
    const std::string text = modelconvert::MilkShapeText(model);
    FILE* file = std::fopen(out.c_str(), "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fclose(file) != 0)
        return Fail("cannot write " + out);
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "quorvane-convert: warning: %s\n", warning.c_str());

    // What was written must load as the program loads it, and fit where it was fitted.
    const modelcheck::ModelCheck check =
        modelcheck::CheckModel(out, prepare.fit ? &prepare.slot : nullptr);
    std::string why;
    const bool fits = !prepare.fit || modelcheck::Fits(prepare.slot, check.bounds, &why);
    if (!check.loads || !fits) {
        std::fputs(modelcheck::ReportText(check, {}).c_str(), stderr);
        return Fail(check.loads ? "the result does not fit: " + why
                                : "the result does not load; this is a fault of the converter");
    }
    // Written into a slot's folder without --fit: it may load and still not be seen. Said even
    // with --quiet, since the title would then show nothing.
    modelcheck::Slot folderSlot;
    if (!prepare.fit && SlotOfFolder(out, &folderSlot) &&
        !modelcheck::Fits(folderSlot, check.bounds, &why))
        std::fprintf(stderr,
                     "quorvane-convert: warning: %s is in the %s's folder, and the model does "
                     "not fit its view: %s; convert it with --fit %s\n",
                     out.c_str(), modelcheck::Info(folderSlot).name, why.c_str(),
                     modelcheck::Info(folderSlot).option);
    if (!quiet) {
        std::printf("wrote %s: %d meshes, %ld triangles, %d materials\n", out.c_str(), check.meshes,
                    check.triangles, check.materials);
        for (const std::string& path : written)
            std::printf("wrote %s\n", path.c_str());
        std::printf("quorvane-check: loads");
        if (prepare.fit)
            std::printf("; %s: %s", modelcheck::Info(prepare.slot).name,
                        modelcheck::FitText(prepare.slot, check.bounds).c_str());
        std::printf("\n");
    }
    return 0;
}

int main(int argc, char** argv) {
    // A file-size limit makes a write fail, which is said, rather than end the converter.
    signal(SIGXFSZ, SIG_IGN);
    try {
        return Convert(argc, argv);
    } catch (const std::exception& failure) {
        return Fail(std::string("stopped: ") + failure.what());
    }
}
