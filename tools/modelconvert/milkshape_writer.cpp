#include "milkshape_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace modelconvert {

std::string FileNumber(float value) {
    if (!std::isfinite(value) || value == 0)
        return "0.000000";
    // Six decimals, as MilkShape writes them, and more for values below 0.1, so that every
    // value keeps six significant digits without an exponent.
    const int magnitude = int(std::floor(std::log10(std::fabs(double(value)))));
    const int decimals = std::min(12, std::max(6, 5 - magnitude));
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, double(value));
    return text;
}

namespace {

void Append(std::string& text, const float* values, int count) {
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + FileNumber(values[i]);
    text += "\n";
}

} // namespace

std::string MilkShapeText(const OutModel& model) {
    std::string text = "// MilkShape 3D ASCII\n\nFrames: 1\nFrame: 1\n\n";
    text += "Meshes: " + std::to_string(model.meshes.size()) + "\n";
    for (const OutMesh& mesh : model.meshes) {
        text += "\"" + mesh.name + "\" 0 " + std::to_string(mesh.material) + "\n";
        text += std::to_string(mesh.vertices.size()) + "\n";
        for (const OutVertex& v : mesh.vertices) {
            const float values[5] = {v.x, v.y, v.z, v.u, v.v};
            text += "0 ";
            std::string line;
            Append(line, values, 5);
            line.pop_back();
            text += line + " -1\n";
        }
        text += std::to_string(mesh.normals.size()) + "\n";
        for (const OutNormal& n : mesh.normals) {
            const float values[3] = {n.x, n.y, n.z};
            Append(text, values, 3);
        }
        text += std::to_string(mesh.faces.size()) + "\n";
        for (const OutFace& f : mesh.faces) {
            char line[160];
            std::snprintf(line, sizeof line, "0 %d %d %d %d %d %d 1\n", f.vertex[0], f.vertex[1],
                          f.vertex[2], f.normal[0], f.normal[1], f.normal[2]);
            text += line;
        }
    }
    text += "\nMaterials: " + std::to_string(model.materials.size()) + "\n";
    for (const OutMaterial& m : model.materials) {
        text += "\"" + m.name + "\"\n";
        Append(text, m.ambient, 4);
        Append(text, m.diffuse, 4);
        Append(text, m.specular, 4);
        Append(text, m.emissive, 4);
        Append(text, &m.shininess, 1);
        Append(text, &m.transparency, 1);
        const std::string texture =
            m.texture >= 0 ? model.textures[size_t(m.texture)].fileName : "";
        text += "\"" + texture + "\"\n\"\"\n";
    }
    text += "\nBones: 0\nGroupComments: 0\nMaterialComments: 0\nBoneComments: 0\nModelComment: 0\n";
    return text;
}

} // namespace modelconvert
