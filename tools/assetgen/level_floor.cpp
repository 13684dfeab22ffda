// The courtyard floor.
#include "level_parts.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

const double kCourtHalf = 19.5; // inner faces of the walls
const double kPlazaHalf = 5.5;  // the finely divided square around the brazier
// Ring radii around the brazier: a quarter unit where the orange light falls, wider beyond.
const double kRings[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.5, 4.0};

Corner FloorCorner(double x, double z) {
    return PlanarCorner({x, 0, z}, {0, 1, 0}, Texel::kPaving);
}

// The plaza's rim: one vertex per grid line, so the outer grid meets it without T-junctions,
// sorted by angle around the centre.
std::vector<Vec2> PlazaRim() {
    std::vector<Vec2> rim;
    int cells = int(2 * kPlazaHalf);
    for (int i = 0; i < cells; ++i) {
        double a = -kPlazaHalf + i, b = kPlazaHalf - i;
        rim.push_back({kPlazaHalf, a});
        rim.push_back({b, kPlazaHalf});
        rim.push_back({-kPlazaHalf, b});
        rim.push_back({a, -kPlazaHalf});
    }
    std::sort(rim.begin(), rim.end(),
              [](Vec2 p, Vec2 q) { return std::atan2(p.y, p.x) < std::atan2(q.y, q.x); });
    return rim;
}

} // namespace

void BuildFloor(Level& level) {
    Mesh& mesh = level.Of(level.mat.paving);
    std::vector<Vec2> rim = PlazaRim();
    size_t n = rim.size();
    std::vector<Vec2> dirs;
    for (const Vec2& p : rim) {
        double a = std::atan2(p.y, p.x);
        dirs.push_back({std::cos(a), std::sin(a)});
    }
    // Centre fan, then the rings, then the strip from the last ring out to the square rim.
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = dirs[i] * kRings[0], b = dirs[(i + 1) % n] * kRings[0];
        mesh.Triangle(FloorCorner(0, 0), FloorCorner(a.x, a.y), FloorCorner(b.x, b.y));
    }
    const size_t ringCount = sizeof kRings / sizeof kRings[0];
    for (size_t r = 0; r + 1 <= ringCount; ++r) {
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            Vec2 a0 = dirs[i] * kRings[r], b0 = dirs[j] * kRings[r];
            Vec2 a1 = r + 1 < ringCount ? dirs[i] * kRings[r + 1] : rim[i];
            Vec2 b1 = r + 1 < ringCount ? dirs[j] * kRings[r + 1] : rim[j];
            mesh.Quad(FloorCorner(a0.x, a0.y), FloorCorner(b0.x, b0.y), FloorCorner(b1.x, b1.y),
                      FloorCorner(a1.x, a1.y));
        }
    }
    // Unit cells everywhere else.
    int cells = int(2 * kCourtHalf);
    for (int iz = 0; iz < cells; ++iz) {
        for (int ix = 0; ix < cells; ++ix) {
            double x0 = -kCourtHalf + ix, z0 = -kCourtHalf + iz;
            if (x0 >= -kPlazaHalf && x0 < kPlazaHalf && z0 >= -kPlazaHalf && z0 < kPlazaHalf) {
                continue;
            }
            mesh.Quad(FloorCorner(x0, z0), FloorCorner(x0 + 1, z0), FloorCorner(x0 + 1, z0 + 1),
                      FloorCorner(x0, z0 + 1));
        }
    }
}

} // namespace assetgen
