// The courtyard floor.
#include "level_parts.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

const double kCourtHalf = 19.5; // inner faces of the walls
const double kPlazaHalf = 5.5;  // the finely divided square around the brazier
// Ring radii around the brazier, a quarter unit or less where the orange light falls. The
// light reaches the floor out to 1.5 units; no ring sits on that edge, where rounding would
// light some of its vertices and not others.
const double kRings[] = {0.5,  0.8, 1.05, 1.25, 1.42, 1.58, 1.8,
                         2.05, 2.3, 2.55, 2.85, 3.2,  3.6,  4.0};
const int kCourseRepeat = 4; // courses in one texture repeat of the paving

Corner FloorCorner(double x, double z) {
    return PlanarCorner({x, 0, z}, {0, 1, 0}, Texel::kPaving);
}

// A corner of the round plaza, its stones laid in courses: one course per ring, the paving
// image's rows following the rings and its columns running around them.
Corner CourseCorner(Vec2 dir, double angle, size_t ring, bool outer) {
    double r0 = kRings[ring], r1 = kRings[ring + 1];
    double r = outer ? r1 : r0;
    double mid = 0.5 * (r0 + r1);
    // Whole repeats around, so the course closes on itself.
    double repeats = std::max(1.0, std::round(2 * kPi * mid / ((r1 - r0) * kCourseRepeat)));
    Corner c = FloorCorner(dir.x * r, dir.y * r);
    c.u = repeats * angle / (2 * kPi) + 0.37 * double(ring);
    c.v = (double(ring % kCourseRepeat) + (outer ? 1.0 : 0.0)) / kCourseRepeat;
    return c;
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
    const size_t n = rim.size();
    // Two ring directions per rim vertex, so the light's pool has a round edge: one toward
    // the vertex and one halfway to the next.
    std::vector<Vec2> dirs;
    std::vector<double> angles;
    for (size_t i = 0; i < n; ++i) {
        double a = std::atan2(rim[i].y, rim[i].x);
        double b = std::atan2(rim[(i + 1) % n].y, rim[(i + 1) % n].x);
        if (b < a) {
            b += 2 * kPi;
        }
        dirs.push_back({std::cos(a), std::sin(a)});
        dirs.push_back({std::cos((a + b) / 2), std::sin((a + b) / 2)});
        angles.push_back(a + kPi);
        angles.push_back((a + b) / 2 + kPi);
    }
    angles.push_back(angles.front() + 2 * kPi);
    const size_t m = dirs.size();
    for (size_t i = 0; i < m; ++i) {
        Vec2 a = dirs[i] * kRings[0], b = dirs[(i + 1) % m] * kRings[0];
        mesh.Triangle(FloorCorner(0, 0), FloorCorner(a.x, a.y), FloorCorner(b.x, b.y));
    }
    const size_t ringCount = sizeof kRings / sizeof kRings[0];
    for (size_t r = 0; r + 1 < ringCount; ++r) {
        for (size_t i = 0; i < m; ++i) {
            size_t j = (i + 1) % m;
            mesh.Quad(CourseCorner(dirs[i], angles[i], r, false),
                      CourseCorner(dirs[j], angles[i + 1], r, false),
                      CourseCorner(dirs[j], angles[i + 1], r, true),
                      CourseCorner(dirs[i], angles[i], r, true));
        }
    }
    // From the last ring out to the square rim: three triangles per rim edge.
    const double last = kRings[ringCount - 1];
    for (size_t i = 0; i < n; ++i) {
        Vec2 s0 = rim[i], s1 = rim[(i + 1) % n];
        Vec2 c0 = dirs[2 * i] * last, c1 = dirs[2 * i + 1] * last,
             c2 = dirs[(2 * i + 2) % m] * last;
        mesh.Triangle(FloorCorner(s0.x, s0.y), FloorCorner(c0.x, c0.y), FloorCorner(c1.x, c1.y));
        mesh.Triangle(FloorCorner(s0.x, s0.y), FloorCorner(c1.x, c1.y), FloorCorner(s1.x, s1.y));
        mesh.Triangle(FloorCorner(s1.x, s1.y), FloorCorner(c1.x, c1.y), FloorCorner(c2.x, c2.y));
    }
    // Unit cells everywhere else.
    int cells = int(2 * kCourtHalf);
    for (int iz = 0; iz < cells; ++iz) {
        for (int ix = 0; ix < cells; ++ix) {
            double x0 = -kCourtHalf + ix, z0 = -kCourtHalf + iz;
            if (x0 >= -kPlazaHalf && x0 < kPlazaHalf && z0 >= -kPlazaHalf && z0 < kPlazaHalf) {
                continue;
            }
            // A kerb of dressed stone along the foot of the walls.
            bool kerb = ix == 0 || iz == 0 || ix == cells - 1 || iz == cells - 1;
            Mesh& target = kerb ? level.Of(level.mat.kerb) : mesh;
            target.Quad(FloorCorner(x0, z0), FloorCorner(x0 + 1, z0), FloorCorner(x0 + 1, z0 + 1),
                        FloorCorner(x0, z0 + 1));
        }
    }
}

} // namespace assetgen
