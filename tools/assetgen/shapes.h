// Geometry builders for the level and the title model. Every builder writes into a Mesh,
// gives texture coordinates proportional to world distances (`texel` world units per
// texture repeat) and flat normals on hard edges, smooth ones across curves.
#pragma once

#include "mesh.h"
#include "polygon.h"

namespace assetgen {

// A corner whose texture coordinates are the world position projected along the normal's
// dominant axis, so neighbouring faces of one material line up.
Corner PlanarCorner(Vec3 p, Vec3 n, double texel);

enum BoxFace : unsigned {
    kNegX = 1,
    kPosX = 2,
    kNegY = 4,
    kPosY = 8,
    kNegZ = 16,
    kPosZ = 32,
    kAllFaces = 63,
    kNoBottom = kAllFaces & ~kNegY,
};
// An axis-aligned box seen from outside; faces not in `faces` are left out (those resting on
// or buried in other geometry, which would otherwise fight it in the depth buffer).
void Box(Mesh& mesh, Vec3 lo, Vec3 hi, double texel, unsigned faces = kNoBottom);

// A local frame for 2D outlines: outline x runs along `u`, y along `v`, and depth along `w`.
struct Frame {
    Vec3 origin;
    Vec3 u{1, 0, 0};
    Vec3 v{0, 1, 0};
    Vec3 w{0, 0, 1};
    Vec3 At(Vec2 p, double depth) const { return origin + u * p.x + v * p.y + w * depth; }
};

// A flat cap: the outline (with holes) triangulated at `depth`, facing `normal`.
void Cap(Mesh& mesh, const Frame& frame, const Contour& outer, const std::vector<Contour>& holes,
         double depth, Vec3 normal, double texel);

// The side walls of an outline swept from depth d0 to d1 (both caps excluded). Texture u runs
// along the outline and v along the depth, or, when `planar`, both follow the world position
// as PlanarCorner gives them (for masonry whose courses must stay level).
void Sides(Mesh& mesh, const Frame& frame, const Contour& contour, double d0, double d1,
           double hardAngle, double texel, bool planar = false);

// A prism: both caps into `capMesh`, the walls into `sideMesh`.
void Extrude(Mesh& capMesh, Mesh& sideMesh, const Frame& frame, const Contour& outer,
             const std::vector<Contour>& holes, double d0, double d1, double texel,
             bool planarSides = true);

// A profile point of a surface of revolution: radius and height.
struct ProfilePoint {
    double r, y;
    bool hard; // a crease in the profile
};
// Revolves the profile (listed bottom to top, outer surfaces with radius decreasing inward
// facing out) about the vertical axis through `centre`. The surface faces away from the axis
// where the profile runs upward and toward it where it runs downward, as a lathe does.
void Lathe(Mesh& mesh, Vec3 centre, const std::vector<ProfilePoint>& profile, int segments,
           double texel);

// A flat disc (or ring when inner > 0) at height y facing up or down.
void Disc(Mesh& mesh, Vec3 centre, double inner, double outer, int segments, bool up, double texel);

} // namespace assetgen
