// A converted model, its warnings and its error as bytes and back, for the pipe from the
// importing child to the converter. Reading checks every count against what is left, so a
// child that dies half-way through gives a refusal, never a wild allocation.
#pragma once

#include <string>
#include <vector>

#include "converted_model.h"

namespace modelconvert {

struct ImportResult {
    bool ok = false;
    std::string error;
    std::vector<std::string> warnings;
    OutModel model;
};

std::string WireBytes(const ImportResult& result);
bool FromWire(const std::string& bytes, ImportResult* result);

} // namespace modelconvert
