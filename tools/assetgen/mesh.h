// Indexed triangle meshes as the model format stores them: a vertex list (position and
// texture coordinates), a separate normal list and faces that index both.
#pragma once

#include "vecmath.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

// One corner of a face before indexing.
struct Corner {
    Vec3 p;
    Vec3 n;
    double u = 0, v = 0;
};

struct Face {
    int v[3];
    int n[3];
};

class Mesh {
  public:
    Mesh(std::string name, int material) : name_(std::move(name)), material_(material) {}

    // Adds a triangle wound clockwise as seen from the side its corner normals point to,
    // which is the side the device keeps with its default culling. Degenerate triangles
    // are dropped.
    void Triangle(const Corner& a, const Corner& b, const Corner& c);
    // Two triangles over a planar or nearly planar quad given in order around its rim.
    void Quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d);

    const std::string& name() const { return name_; }
    int material() const { return material_; }
    const std::vector<std::array<float, 5>>& vertices() const { return vertices_; }
    const std::vector<std::array<float, 3>>& normals() const { return normals_; }
    const std::vector<Face>& faces() const { return faces_; }

  private:
    int VertexIndex(const Corner& c);
    int NormalIndex(Vec3 n);

    std::string name_;
    int material_;
    std::vector<std::array<float, 5>> vertices_;
    std::vector<std::array<float, 3>> normals_;
    std::vector<Face> faces_;
    std::map<std::array<uint32_t, 5>, int> vertexLookup_;
    std::map<std::array<uint32_t, 3>, int> normalLookup_;
};

} // namespace assetgen
