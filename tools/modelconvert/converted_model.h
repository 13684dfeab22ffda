// A model on its way from an imported scene to a MilkShape 3D ASCII file: meshes of indexed
// triangles in the program's own coordinates, and materials with at most one colour map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3dx/image.h"

namespace modelconvert {

struct OutVertex {
    float x, y, z, u, v;
};
struct OutNormal {
    float x, y, z;
};
struct OutFace {
    int vertex[3];
    int normal[3];
};

struct OutMesh {
    std::string name;
    int material = -1;
    std::vector<OutVertex> vertices;
    std::vector<OutNormal> normals;
    std::vector<OutFace> faces;
};

// A texture image the material draws with, decoded, and the file name it is written under.
struct OutTexture {
    d3dx::Image image;
    std::string fileName;
};

struct OutMaterial {
    std::string name;
    float ambient[4] = {1, 1, 1, 1};
    float diffuse[4] = {1, 1, 1, 1};
    float specular[4] = {0, 0, 0, 1};
    float emissive[4] = {0, 0, 0, 1};
    float shininess = 0;
    float transparency = 1; // 1 is opaque
    int texture = -1;       // into OutModel::textures
};

struct OutModel {
    std::vector<OutMesh> meshes;
    std::vector<OutMaterial> materials;
    std::vector<OutTexture> textures;
};

} // namespace modelconvert
