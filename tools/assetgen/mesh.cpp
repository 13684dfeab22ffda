/*
 * Turns loose triangle corners into indexed faces. Each corner splits into a vertex key (position
 * and texture coordinates) and a normal key, both compared bit by bit as floats, and a key seen
 * before gives back its earlier index. Quads take the same path as two triangles, so corners on
 * their shared diagonal are stored once.
 */
#include "mesh.h"

#include <cstring>

namespace assetgen {

namespace {

uint32_t Bits(float f) {
    if (f == 0.0f) {
        f = 0.0f; // one key for +0 and -0
    }
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

} // namespace

int Mesh::VertexIndex(const Corner& c) {
    std::array<float, 5> v = {float(c.p.x), float(c.p.y), float(c.p.z), float(c.u), float(c.v)};
    std::array<uint32_t, 5> key;
    for (int i = 0; i < 5; ++i) {
        key[i] = Bits(v[i]);
    }
    auto it = vertexLookup_.find(key);
    if (it != vertexLookup_.end()) {
        return it->second;
    }
    int index = int(vertices_.size());
    vertices_.push_back(v);
    vertexLookup_.emplace(key, index);
    return index;
}

int Mesh::NormalIndex(Vec3 n) {
    n = normalize(n);
    std::array<float, 3> v = {float(n.x), float(n.y), float(n.z)};
    std::array<uint32_t, 3> key = {Bits(v[0]), Bits(v[1]), Bits(v[2])};
    auto it = normalLookup_.find(key);
    if (it != normalLookup_.end()) {
        return it->second;
    }
    int index = int(normals_.size());
    normals_.push_back(v);
    normalLookup_.emplace(key, index);
    return index;
}

void Mesh::Triangle(const Corner& a, const Corner& b, const Corner& c) {
    // Left-handed coordinates: a clockwise triangle seen from its front has
    // cross(b - a, c - a) pointing at the viewer.
    Vec3 geometric = cross(b.p - a.p, c.p - a.p);
    double area = length(geometric);
    // The cross product's length is twice the triangle's area: legs of 1e-5 and 5e-6 give 5e-11,
    // which is dropped. Returning before the lookups keeps a dropped triangle from leaving unused
    // vertices.
    if (area < 1e-10) {
        return;
    }
    Vec3 facing = a.n + b.n + c.n;
    const Corner* order[3] = {&a, &b, &c};
    // Whole corners are swapped, so each normal and texture coordinate stays with its position.
    if (dot(geometric, facing) < 0) {
        order[1] = &c;
        order[2] = &b;
    }
    Face f;
    for (int i = 0; i < 3; ++i) {
        f.v[i] = VertexIndex(*order[i]);
        f.n[i] = NormalIndex(order[i]->n);
    }
    faces_.push_back(f);
}

void Mesh::Quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
}

} // namespace assetgen
