// Planar polygons: orientation, triangulation of a contour with holes, and the per-vertex
// normals and miter offsets that extrusion and bevelling need.
#pragma once

#include "vecmath.h"

#include <array>
#include <vector>

namespace assetgen {

using Contour = std::vector<Vec2>;

// Positive for counter-clockwise contours (y up).
double SignedArea(const Contour& c);
bool PointInContour(const Contour& c, Vec2 p);

// Triangulates the region inside `outer` and outside every hole by ear clipping, with each
// hole first joined to the outer rim by a bridge edge. Points of the result are indices
// into `points`, which receives every contour point; triangles come out counter-clockwise.
std::vector<std::array<int, 3>> Triangulate(const Contour& outer, const std::vector<Contour>& holes,
                                            std::vector<Vec2>& points);

// Per-vertex data of a closed contour whose solid side is on the left of its direction
// (outer rims counter-clockwise, holes clockwise).
struct ContourVertex {
    Vec2 position;
    Vec2 miter;     // inward offset per unit of inset distance
    Vec2 normalIn;  // outward normal for the edge arriving at this vertex
    Vec2 normalOut; // outward normal for the edge leaving it
    bool hard;      // a corner: the two edges keep their own normals
};
// `hardAngle` in radians: turns sharper than this are corners.
std::vector<ContourVertex> AnalyseContour(const Contour& c, double hardAngle);

// Removes consecutive duplicates and points lying on a straight run.
Contour Simplify(const Contour& c, double tolerance);
Contour Reversed(const Contour& c);

} // namespace assetgen
