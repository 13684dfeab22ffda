// A whole model (meshes and materials) and its text form in the MilkShape 3D ASCII format.
#pragma once

#include "mesh.h"

#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

struct MaterialDef {
    // A name beginning with '@' is drawn sphere-mapped; a second character '*' is drawn
    // with additive blending.
    std::string name;
    Rgba ambient{0.4, 0.4, 0.4, 1};
    Rgba diffuse{0.8, 0.8, 0.8, 1};
    Rgba specular{0, 0, 0, 1};
    Rgba emissive{0, 0, 0, 1};
    double shininess = 0;
    double transparency = 1;
    std::string colorMap; // a bare file name beside the model, or empty
    std::string alphaMap;
};

class ModelFile {
  public:
    // Returns the index of the material for use by meshes.
    int AddMaterial(const MaterialDef& material);
    // Meshes are drawn in the order they are added. Returns the mesh's index.
    size_t AddMesh(const std::string& name, int material);
    Mesh& mesh(size_t index) { return meshes_[index]; }
    // The mesh with this material, created on first use, so one material means one draw.
    Mesh& MeshFor(int material);

    std::string ToText() const;
    bool Write(const std::string& path) const;

    const std::vector<Mesh>& meshes() const { return meshes_; }
    const std::vector<MaterialDef>& materials() const { return materials_; }
    size_t TriangleCount() const;

  private:
    std::vector<Mesh> meshes_;
    std::vector<MaterialDef> materials_;
};

} // namespace assetgen
