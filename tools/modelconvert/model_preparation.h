// What the converter does to an imported model before writing it: the effects of its materials
// (the name prefixes the model drawing reads), names the file format can hold, the scale or the
// fit into a slot, and a texture of its own colour for a material that has a colour but no
// texture, since the title screen draws without lighting.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "converted_model.h"
#include "slot_view.h"

namespace modelconvert {

enum Effect { kChrome = 1, kAdditive = 2 };

struct PrepareOptions {
    // Effects by the material's name in the source file, any combination of the two bits.
    std::map<std::string, int> effects;
    float scale = 1;
    bool fit = false;
    modelcheck::Slot slot = modelcheck::Slot::Title;
};

// The bounds of every vertex of the model.
modelcheck::Bounds ModelBounds(const OutModel& model);

// False with `error` when an effect names no material or the model cannot be fitted.
bool PrepareModel(OutModel* model, const PrepareOptions& options,
                  std::vector<std::string>* warnings, std::string* error);

// A name as a mesh or material name may stand in the file: 1 to 255 characters, no double
// quote, no control characters.
std::string FileName(const std::string& name, size_t room);

} // namespace modelconvert
