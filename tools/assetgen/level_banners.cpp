// Banners on the north wall either side of the gate, hung from bronze rods far enough out
// from the bricks that the depth buffer keeps them apart at any distance in the courtyard.
#include "level_parts.h"

namespace assetgen {

namespace {

const double kWidth = 1.5, kTop = 6.1, kLength = 2.9, kNotch = 0.4;
const double kZ = 19.2; // 0.3 out from the wall

void Banner(Level& level, double cx) {
    const double x0 = cx - kWidth / 2, x1 = cx + kWidth / 2, bottom = kTop - kLength;
    // Swallow-tailed: the hem rises to a notch in the middle.
    Contour outline{{x0, bottom}, {cx, bottom + kNotch}, {x1, bottom}, {x1, kTop}, {x0, kTop}};
    std::vector<Vec2> pts;
    Mesh& cloth = level.Of(level.mat.banner);
    for (const auto& t : Triangulate(outline, {}, pts)) {
        Corner c[3];
        for (int k = 0; k < 3; ++k) {
            Vec2 p = pts[size_t(t[size_t(k)])];
            c[k].p = {p.x, p.y, kZ};
            c[k].n = {0, 0, -1};
            c[k].u = (p.x - x0) / kWidth;
            c[k].v = (kTop - p.y) / kLength;
        }
        cloth.Triangle(c[0], c[1], c[2]);
    }
    // The rod, and two brackets back to the wall.
    Box(level.Of(level.mat.bronze), {x0 - 0.15, kTop, kZ - 0.05},
        {x1 + 0.15, kTop + 0.1, kZ + 0.05}, 1.0, kAllFaces);
    for (double x : {x0 - 0.1, x1 + 0.05}) {
        Box(level.Of(level.mat.bronze), {x, kTop + 0.02, kZ + 0.05}, {x + 0.05, kTop + 0.08, 19.5},
            1.0, kAllFaces & ~kPosZ);
    }
}

} // namespace

void BuildBanners(Level& level) {
    for (double x : {-8.4, 8.4, -14.5, 14.5}) {
        Banner(level, x);
    }
}

} // namespace assetgen
