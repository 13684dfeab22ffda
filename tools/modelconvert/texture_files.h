// Writes a converted model's textures beside its file: a 32-bit PNG for an image that is not
// opaque throughout, a 24-bit BMP for one that is, each named after the model file.
#pragma once

#include <string>
#include <vector>

#include "converted_model.h"

namespace modelconvert {

// Names every texture "<model>_<n>.png" or ".bmp" and writes it into the model file's
// directory; `written` receives the paths. False with `error` when a file cannot be written.
bool WriteTextures(OutModel* model, const std::string& modelPath, std::vector<std::string>* written,
                   std::string* error);

bool WriteBmp(const std::string& path, const d3dx::Image& image);
bool WritePng(const std::string& path, const d3dx::Image& image);

} // namespace modelconvert
