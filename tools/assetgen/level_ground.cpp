// The land around the courtyard: a meadow from the foot of the outer walls out to a ring of
// low hills, whose crest is the horizon from anywhere in and around the courtyard.
#include "level_parts.h"
#include "noise.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

const double kWallOuter = 20.5;
const int kPerSide = 41; // boundary points along each side of the walls' outer square
// Radii of the rings beyond the walls; the last lies inside the cloud box's nearest reach
// (180), which is drawn before the level and would hide anything farther.
const double kRings[] = {26, 34, 46, 62, 82, 104, 124, 136, 144, 150, 156, 162, 168};
// The hills rise from the meadow at 124 to a crest about 156 out and fall away behind it.
double HillHeight(double r, double angle) {
    double crest = 5.5 + 4.5 * Fbm2(angle / (2 * kPi) * 12, 0.5, 12, 4, 151);
    double rise = smoothstep(124, 150, r) * (1 - smoothstep(158, 168, r));
    return crest * rise;
}

// The boundary of the walls' footprint, counter-clockwise from the -x, -z corner.
std::vector<Vec2> WallFoot() {
    std::vector<Vec2> pts;
    const double step = 2 * kWallOuter / kPerSide;
    for (int i = 0; i < kPerSide; ++i) {
        double s = -kWallOuter + i * step;
        pts.push_back({s, -kWallOuter});
    }
    for (int i = 0; i < kPerSide; ++i) {
        double s = -kWallOuter + i * step;
        pts.push_back({kWallOuter, s});
    }
    for (int i = 0; i < kPerSide; ++i) {
        double s = kWallOuter - i * step;
        pts.push_back({s, kWallOuter});
    }
    for (int i = 0; i < kPerSide; ++i) {
        double s = kWallOuter - i * step;
        pts.push_back({-kWallOuter, s});
    }
    return pts;
}

} // namespace

void BuildGround(Level& level) {
    Mesh& mesh = level.Of(level.mat.ground);
    const std::vector<Vec2> foot = WallFoot();
    const size_t n = foot.size();
    const size_t rings = 1 + sizeof kRings / sizeof kRings[0];
    // grid[k][j]: ring k (0 the wall's foot) along the direction of boundary point j.
    std::vector<std::vector<Vec3>> grid(rings, std::vector<Vec3>(n));
    for (size_t j = 0; j < n; ++j) {
        double angle = std::atan2(foot[j].y, foot[j].x);
        Vec2 dir{std::cos(angle), std::sin(angle)};
        grid[0][j] = {foot[j].x, 0, foot[j].y};
        for (size_t k = 1; k < rings; ++k) {
            double r = kRings[k - 1];
            // Out from the square as far as the ring lies beyond the walls, blending toward a
            // circle over the first rings.
            double t = std::min(1.0, double(k) / 3);
            double footRadius = length(Vec3{foot[j].x, 0, foot[j].y});
            Vec2 onSquare = foot[j] * ((footRadius + r - kWallOuter) / footRadius);
            Vec2 p = onSquare * (1 - t) + dir * (r * t);
            grid[k][j] = {p.x, HillHeight(r, angle), p.y};
        }
    }
    auto normalAt = [&](size_t k, size_t j) {
        const Vec3& left = grid[k][(j + n - 1) % n];
        const Vec3& right = grid[k][(j + 1) % n];
        const Vec3& in = grid[k > 0 ? k - 1 : k][j];
        const Vec3& out = grid[k + 1 < rings ? k + 1 : k][j];
        Vec3 nrm = cross(out - in, right - left);
        if (nrm.y < 0) {
            nrm = -nrm;
        }
        return normalize(nrm);
    };
    const double texel = 6.0;
    auto corner = [&](size_t k, size_t j) {
        Corner c;
        c.p = grid[k][j];
        c.n = normalAt(k, j);
        c.u = c.p.x / texel;
        c.v = c.p.z / texel;
        return c;
    };
    for (size_t k = 0; k + 1 < rings; ++k) {
        for (size_t j = 0; j < n; ++j) {
            size_t m = (j + 1) % n;
            mesh.Quad(corner(k, j), corner(k, m), corner(k + 1, m), corner(k + 1, j));
        }
    }
}

} // namespace assetgen
