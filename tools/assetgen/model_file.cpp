/*
 * Collects meshes and materials and turns them into MilkShape 3D ASCII text. Meshes name their
 * material by its index, so a material has to be added before MeshFor can create a mesh for it.
 * Both lists are written in the order they were filled.
 */
#include "model_file.h"

#include "file_util.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

// Fixed six-digit formatting; tiny magnitudes are written as 0 so no "-0.000000" appears.
void AppendFloat(std::string& out, double v) {
    if (std::fabs(v) < 5e-7) {
        v = 0;
    }
    // Room for a sign, 39 digits, the point, six decimals and the terminator, which is the longest
    // finite float.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    out += buf;
}

void AppendColor(std::string& out, const Rgba& c) {
    AppendFloat(out, c.r);
    out += ' ';
    AppendFloat(out, c.g);
    out += ' ';
    AppendFloat(out, c.b);
    out += ' ';
    AppendFloat(out, c.a);
    out += '\n';
}

} // namespace

int ModelFile::AddMaterial(const MaterialDef& material) {
    materials_.push_back(material);
    return int(materials_.size()) - 1;
}

// The returned index stays valid as meshes_ grows, whereas adding a mesh can invalidate references
// into the vector.
size_t ModelFile::AddMesh(const std::string& name, int material) {
    meshes_.emplace_back(name, material);
    return meshes_.size() - 1;
}

// The first match wins, so if AddMesh made several meshes with one material, the earliest is
// returned. A new mesh takes the material's name; at() throws on an index outside the list before
// any mesh is added.
Mesh& ModelFile::MeshFor(int material) {
    for (Mesh& m : meshes_) {
        if (m.material() == material) {
            return m;
        }
    }
    return meshes_[AddMesh(materials_.at(size_t(material)).name, material)];
}

size_t ModelFile::TriangleCount() const {
    size_t n = 0;
    for (const Mesh& m : meshes_) {
        n += m.faces().size();
    }
    return n;
}

std::string ModelFile::ToText() const {
    std::string out;
    out += "// MilkShape 3D ASCII\n\n";
    out += "Frames: 30\nFrame: 1\n\n";
    // The count comes before the meshes in the text, so it is taken first, with the same emptiness
    // test as the loop below. The two tests must agree.
    size_t used = 0;
    for (const Mesh& m : meshes_) {
        used += m.faces().empty() ? 0 : 1;
    }
    out += "Meshes: " + std::to_string(used) + "\n";
    for (const Mesh& m : meshes_) {
        if (m.faces().empty()) {
            continue; // an empty vertex buffer is not something every device grants
        }
        out += "\"" + m.name() + "\" 0 " + std::to_string(m.material()) + "\n";
        out += std::to_string(m.vertices().size()) + "\n";
        for (const auto& v : m.vertices()) {
            // The trailing -1 is the bone index: the vertex hangs on no bone.
            out += "0 ";
            for (int i = 0; i < 5; ++i) {
                AppendFloat(out, v[size_t(i)]);
                out += ' ';
            }
            out += "-1\n";
        }
        out += std::to_string(m.normals().size()) + "\n";
        for (const auto& n : m.normals()) {
            AppendFloat(out, n[0]);
            out += ' ';
            AppendFloat(out, n[1]);
            out += ' ';
            AppendFloat(out, n[2]);
            out += '\n';
        }
        out += std::to_string(m.faces().size()) + "\n";
        // Indices start at 0 in each mesh, since each mesh has its own vertex and normal lists.
        for (const Face& f : m.faces()) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "0 %d %d %d %d %d %d 1\n", f.v[0], f.v[1], f.v[2],
                          f.n[0], f.n[1], f.n[2]);
            out += buf;
        }
    }
    // Materials without a mesh are written too, because leaving one out would shift the indices
    // the meshes use.
    out += "\nMaterials: " + std::to_string(materials_.size()) + "\n";
    for (const MaterialDef& m : materials_) {
        out += "\"" + m.name + "\"\n";
        AppendColor(out, m.ambient);
        AppendColor(out, m.diffuse);
        AppendColor(out, m.specular);
        AppendColor(out, m.emissive);
        AppendFloat(out, m.shininess);
        out += '\n';
        AppendFloat(out, m.transparency);
        out += '\n';
        // Both texture lines start at the beginning of their line.
        out += "\"" + m.colorMap + "\"\n";
        out += "\"" + m.alphaMap + "\"\n";
    }
    out += "\nBones: 0\n";
    out += "GroupComments: 0\nMaterialComments: 0\nBoneComments: 0\nModelComment: 0\n";
    return out;
}

bool ModelFile::Write(const std::string& path) const {
    return WriteFileBytes(path, ToText());
}

} // namespace assetgen
