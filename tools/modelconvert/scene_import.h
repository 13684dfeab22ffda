// Reads a model file of any format the import library reads well (glTF 2.0, Wavefront OBJ,
// binary MilkShape and others) into a converted model in the program's coordinates.
//
// The program draws with left-handed coordinates and keeps triangles wound clockwise as seen
// from their front. Most formats are right-handed and wind their fronts counter-clockwise, so
// their z axis is mirrored and their triangles turned round; binary MilkShape files hold
// exactly what the program's MilkShape text holds and pass unchanged. Texture coordinates
// have their origin at the image's top-left corner, as the program reads them.
#pragma once

#include <string>
#include <vector>

#include "converted_model.h"

namespace modelconvert {

struct ImportOptions {
    // Turns every triangle round once more, for a file whose fronts are wound the other way.
    bool flipWinding = false;
    // Reads files the model names outside its own folder too (see folder_guard.h).
    bool allowOutside = false;
    // A descriptor open on the model file, read instead of opening it again by name; -1 for
    // none.
    int modelFd = -1;
};

// False with `error` when the file cannot be read or holds no triangles. Textures that cannot
// be found or decoded leave their material without one and add a warning.
bool ImportScene(const std::string& path, const ImportOptions& options, OutModel* model,
                 std::vector<std::string>* warnings, std::string* error);

} // namespace modelconvert
