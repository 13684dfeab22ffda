// Masonry: paving slabs, bricks, dressed stone blocks and veined marble.
#include "noise.h"
#include "textures.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Splits a row of unit length into slabs whose widths come from `choices`, seeded per row.
std::vector<double> RowJoints(int row, uint32_t seed, const std::vector<double>& choices) {
    std::vector<double> joints{0};
    double x = 0;
    int k = 0;
    while (x < 1 - 1e-9) {
        double w = choices[Hash(row, k++, 0, seed) % choices.size()];
        if (x + w > 1 - choices.front() * 0.5) {
            w = 1 - x;
        }
        x += w;
        joints.push_back(std::min(x, 1.0));
    }
    return joints;
}

// Distance from u to the nearest joint in a sorted list spanning [0, 1], and the slab index.
double JointDistance(const std::vector<double>& joints, double u, int& slab) {
    slab = 0;
    while (slab + 1 < int(joints.size()) - 1 && u >= joints[size_t(slab + 1)]) {
        ++slab;
    }
    return std::min(u - joints[size_t(slab)], joints[size_t(slab + 1)] - u);
}

double Frac(double v) {
    return v - std::floor(v);
}

// Shared look of a block face: colour variation, grain, worn edges and a few fine cracks
// (fracture lines between cells, kept only where a mask allows, so they stay sparse).
Color StoneFace(Color base, double u, double v, double edge, uint32_t seed, int period) {
    double grain = Fbm2(u * period, v * period, period, 5, seed);
    double fine = Noise2(u * period * 16, v * period * 16, period * 16, seed + 7);
    double pits = Noise2(u * period * 40, v * period * 40, period * 40, seed + 8);
    CellDistance cells = Cells2(u * period * 3, v * period * 3, period * 3, seed + 3);
    double fracture = 1 - smoothstep(0.0, 0.035, cells.second - cells.nearest);
    double mask =
        smoothstep(0.58, 0.68, Fbm2(u * period * 2, v * period * 2, period * 2, 3, seed + 4));
    double shade = 0.8 + 0.34 * (grain - 0.5) * 2 * 0.5 + 0.08 * fine;
    shade *= 1 - 0.18 * smoothstep(0.8, 0.95, pits);
    shade *= 0.6 + 0.4 * smoothstep(0.0, 0.03, edge);
    shade *= 1 - 0.3 * fracture * mask;
    return base * shade;
}

} // namespace

Image PavingTexture(int size) {
    Image img(size, size);
    const int rows = 4;
    const uint32_t seed = 11;
    std::vector<std::vector<double>> joints;
    for (int r = 0; r < rows; ++r) {
        joints.push_back(RowJoints(r, seed, {0.25, 0.375, 0.5, 0.25}));
    }
    const Color mortar = Rgb8(48, 46, 44), moss = Rgb8(52, 62, 40);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5) / size, v = (y + 0.5) / size;
            // Wobble the joints a little so the slabs are hand-laid, not ruled.
            double wu = u + 0.006 * (Fbm2(u * 8, v * 8, 8, 3, seed + 1) - 0.5);
            double wv = v + 0.006 * (Fbm2(u * 8, v * 8, 8, 3, seed + 2) - 0.5);
            wu = Frac(wu);
            wv = Frac(wv);
            int row = std::min(rows - 1, int(wv * rows));
            double rowV = wv * rows - row;
            double shift = HashUnit(row, 0, 9, seed);
            double su = Frac(wu + shift);
            int slab;
            double du = JointDistance(joints[size_t(row)], su, slab);
            double dv = std::min(rowV, 1 - rowV) / rows;
            double edge = std::min(du, dv);
            double tint = HashUnit(row, slab, 3, seed);
            Color base = mix(Rgb8(150, 146, 138), Rgb8(128, 122, 112), tint);
            base = mix(base, Rgb8(140, 136, 146), HashUnit(row, slab, 4, seed) * 0.5);
            Color c = StoneFace(base, u, v, edge, seed + uint32_t(row * 17 + slab), 4);
            double joint = smoothstep(0.003, 0.007, edge);
            Color gap = mix(mortar, moss, Fbm2(u * 16, v * 16, 16, 3, seed + 5));
            img.at(x, y) = mix(gap, c, joint);
        }
    }
    return img;
}

Image BrickTexture(int size) {
    Image img(size, size);
    const int rows = 16, perRow = 8;
    const uint32_t seed = 23;
    const Color mortar = Rgb8(150, 144, 132);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5) / size, v = (y + 0.5) / size;
            int row = int(v * rows);
            double rowV = v * rows - row;
            double su = Frac(u + (row % 2 ? 0.5 / perRow : 0));
            int col = int(su * perRow);
            double colU = su * perRow - col;
            double du = std::min(colU, 1 - colU) / perRow;
            double dv = std::min(rowV, 1 - rowV) / rows;
            double edge = std::min(du, dv);
            edge += 0.002 * (Fbm2(u * 64, v * 64, 64, 2, seed) - 0.5);
            double tint = HashUnit(row, col, 1, seed);
            Color base = mix(Rgb8(150, 72, 50), Rgb8(118, 60, 46), tint);
            if (HashUnit(row, col, 2, seed) > 0.85) {
                base = Rgb8(88, 50, 44); // an over-fired brick
            }
            double grain = Fbm2(u * 32, v * 32, 32, 4, seed + 3);
            double speck = Noise2(u * 256, v * 256, 256, seed + 4);
            double soot = Fbm2(u * 2, v * 2, 2, 4, seed + 6);
            Color c = base * (0.8 + 0.35 * grain + 0.12 * (speck - 0.5));
            c = c * (0.7 + 0.3 * smoothstep(0.0, 0.006, edge - 0.002)) * (0.8 + 0.35 * soot);
            double m = smoothstep(0.0015, 0.003, edge);
            Color mc = mortar * (0.8 + 0.3 * Noise2(u * 128, v * 128, 128, seed + 5));
            img.at(x, y) = mix(mc, c, m);
        }
    }
    return img;
}

Image AshlarTexture(int size) {
    Image img(size, size);
    const int rows = 3;
    const uint32_t seed = 37;
    std::vector<std::vector<double>> joints;
    for (int r = 0; r < rows; ++r) {
        joints.push_back(RowJoints(r, seed, {0.5, 0.5, 0.25, 0.75}));
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5) / size, v = (y + 0.5) / size;
            int row = std::min(rows - 1, int(v * rows));
            double rowV = v * rows - row;
            double su = Frac(u + HashUnit(row, 0, 5, seed));
            int slab;
            double du = JointDistance(joints[size_t(row)], su, slab);
            double dv = std::min(rowV, 1 - rowV) / rows;
            double edge = std::min(du, dv);
            double tint = HashUnit(row, slab, 6, seed);
            Color base = mix(Rgb8(176, 160, 132), Rgb8(150, 134, 110), tint);
            Color c = StoneFace(base, u, v, edge, seed + uint32_t(row * 13 + slab), 3);
            // Tooling marks: fine diagonal striations.
            double tool = std::sin((u + v) * size * 0.9 + 6 * Noise2(u * 8, v * 8, 8, seed + 9));
            c = c * (0.97 + 0.03 * tool);
            double joint = smoothstep(0.002, 0.005, edge);
            img.at(x, y) = mix(Rgb8(70, 64, 56), c, joint);
        }
    }
    return img;
}

Image MarbleTexture(int size) {
    Image img(size, size);
    const uint32_t seed = 41;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5) / size, v = (y + 0.5) / size;
            double warp = Fbm2(u * 3, v * 3, 3, 6, seed);
            double s1 = std::sin(2 * kPi * (u + 2 * v + 1.6 * warp));
            double s2 = std::sin(2 * kPi * (3 * u - v + 2.2 * Fbm2(u * 6, v * 6, 6, 4, seed + 2)));
            double vein =
                0.7 * std::pow(1 - std::fabs(s1), 6) + 0.35 * std::pow(1 - std::fabs(s2), 14);
            double cloud = Fbm2(u * 8, v * 8, 8, 4, seed + 1);
            Color base = mix(Rgb8(206, 198, 184), Rgb8(236, 230, 218), cloud);
            img.at(x, y) = mix(base, Rgb8(134, 124, 122), std::min(1.0, vein) * 0.55);
        }
    }
    return img;
}

} // namespace assetgen
