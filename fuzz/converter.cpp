// The converter's own code on arbitrary bytes: the glTF structure check (as .gltf and as .glb),
// the model's wire format from the importing child, the preparation and the writer of what it
// gives, and the folder guard on a name taken from the input. Each must return, whatever the
// bytes; the import library itself is not fuzzed here (it runs in a child under limits).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "folder_guard.h"
#include "gltf_structure.h"
#include "milkshape_writer.h"
#include "model_preparation.h"
#include "model_wire.h"
#include "scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!modelconvert::CheckGltfStructure("in.gltf", bytes, &error) && error.empty())
        std::abort(); // a refusal always says why
    error.clear();
    if (!modelconvert::CheckGltfStructure("in.glb", bytes, &error) && error.empty())
        std::abort();

    modelconvert::ImportResult result;
    if (modelconvert::FromWire(bytes, &result) && result.ok) {
        modelconvert::PrepareOptions options;
        std::vector<std::string> warnings;
        if (modelconvert::PrepareModel(&result.model, options, &warnings, &error) &&
            modelconvert::MilkShapeText(result.model).empty())
            std::abort(); // a prepared model always has text
        // What was read is written again unchanged.
        modelconvert::ImportResult again;
        if (!modelconvert::FromWire(modelconvert::WireBytes(result), &again))
            std::abort();
    }

    const std::string model = fuzz::WriteScratch("model.gltf", data, size);
    modelconvert::FolderGuard guard(model, false);
    const std::string name = bytes.substr(0, std::min<size_t>(bytes.find('\n'), 200));
    const int fd = guard.Open(fuzz::ScratchDirectory() + "/" + name, name);
    if (fd >= 0)
        close(fd);
    return 0;
}
