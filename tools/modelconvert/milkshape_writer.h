// Writes a converted model as MilkShape 3D ASCII text of the layout MilkShape itself writes:
// the header, one frame, the meshes, the materials with their texture names, no bones.
#pragma once

#include <string>

#include "converted_model.h"

namespace modelconvert {

// The file's whole text; every value in the C locale, numbers without exponents.
std::string MilkShapeText(const OutModel& model);

// A number as the file holds it: plain decimals with seven significant digits at most.
std::string FileNumber(float value);

} // namespace modelconvert
