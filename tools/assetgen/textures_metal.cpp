// Wood and metals: door planks and the reflection maps of polished surfaces.
#include "noise.h"
#include "textures.h"

#include <cmath>
#include <vector>

namespace assetgen {

Image WoodTexture(int size) {
    Image img(size, size);
    const int planks = 4;
    const uint32_t seed = 53;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5) / size, v = (y + 0.5) / size;
            int plank = int(u * planks);
            double pu = u * planks - plank;
            double tint = HashUnit(plank, 0, 1, seed);
            double warp = Fbm2(u * 4, v * 2, 4, 4, seed + uint32_t(plank));
            // Growth rings seen edge-on: stripes along the plank, bent by the warp.
            double rings = std::sin(2 * kPi * (pu * 6 + warp * 5 + tint * 3));
            double fibre = Noise2(u * 256, v * 16, 256, seed + 2);
            Color base = mix(Rgb8(112, 72, 40), Rgb8(88, 54, 30), tint);
            Color c = base * (0.85 + 0.12 * rings + 0.1 * (fibre - 0.5));
            // A knot now and then.
            double kx = (plank + 0.3 + 0.4 * HashUnit(plank, 1, 2, seed)) / planks;
            double ky = HashUnit(plank, 2, 2, seed);
            double dk = std::hypot((u - kx) * 2.5, std::remainder(v - ky, 1.0));
            if (dk < 0.05) {
                c = c * (0.55 + 0.45 * smoothstep(0.0, 0.05, dk));
            }
            double gap = std::min(pu, 1 - pu);
            c = c * (0.35 + 0.65 * smoothstep(0.0, 0.04, gap));
            img.at(x, y) = c;
        }
    }
    return img;
}

namespace {

struct Stop {
    double t;
    Color c;
};

Color Gradient(const std::vector<Stop>& stops, double t) {
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        if (t <= stops[i + 1].t) {
            double f = (t - stops[i].t) / (stops[i + 1].t - stops[i].t);
            return mix(stops[i].c, stops[i + 1].c, smoothstep(0.0, 1.0, f));
        }
    }
    return stops.back().c;
}

// Rows: the camera-space normal's y, wrapped. Seen from the title camera, which looks down a
// little, faces turned toward it fall in the last third (bright silver) and the rounded
// edges sweep through the whole column, so they alternate bright and dark like chrome
// catching a sky and a horizon. The gradient's ends meet, so the wrap has no seam.
std::vector<Stop> RowsFor(Metal metal) {
    switch (metal) {
    case Metal::Bronze:
        // In the courtyard polished bronze is mostly seen face on, which samples the wrap
        // corner: keep that bright and the rest a soft warm falloff.
        return {{0.0, Rgb8(246, 196, 130)}, {0.2, Rgb8(200, 134, 70)}, {0.42, Rgb8(118, 66, 32)},
                {0.5, Rgb8(96, 52, 26)},    {0.58, Rgb8(118, 66, 32)}, {0.8, Rgb8(200, 134, 70)},
                {1.0, Rgb8(246, 196, 130)}};
    case Metal::Gold:
        return {{0.0, Rgb8(120, 74, 14)},  {0.2, Rgb8(200, 140, 40)}, {0.45, Rgb8(255, 226, 120)},
                {0.55, Rgb8(150, 96, 22)}, {0.8, Rgb8(230, 176, 64)}, {0.92, Rgb8(255, 232, 150)},
                {1.0, Rgb8(120, 74, 14)}};
    case Metal::Chrome:
    default:
        return {{0.0, Rgb8(36, 46, 88)},     {0.1, Rgb8(84, 104, 164)},  {0.3, Rgb8(196, 212, 240)},
                {0.45, Rgb8(255, 255, 255)}, {0.5, Rgb8(110, 92, 86)},   {0.6, Rgb8(62, 50, 58)},
                {0.7, Rgb8(146, 158, 186)},  {0.8, Rgb8(212, 222, 244)}, {0.9, Rgb8(246, 248, 255)},
                {0.97, Rgb8(150, 160, 190)}, {1.0, Rgb8(36, 46, 88)}};
    }
}

} // namespace

Image EnvironmentTexture(int size, Metal metal) {
    // Columns stand for the normal's x: soft bright panels whose reflections sweep across a
    // turning surface, and a slow swell so curved sides shade from their middle outward.
    Image img(size, size);
    const std::vector<Stop> rows = RowsFor(metal);
    const double panelWeight = metal == Metal::Chrome ? 0.35 : 0.15;
    const uint32_t seed = 71;
    for (int y = 0; y < size; ++y) {
        double t = (y + 0.5) / size;
        Color row = Gradient(rows, t);
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5) / size;
            double swell = 0.5 + 0.5 * std::cos(2 * kPi * u);
            double panel = std::pow(0.5 + 0.5 * std::cos(2 * kPi * (2 * u - 0.25)), 16);
            double clouds = Fbm2(u * 4, t * 4, 4, 4, seed);
            double light = 0.72 + 0.28 * swell + panelWeight * panel + 0.1 * (clouds - 0.5);
            img.at(x, y) = row * light;
        }
    }
    return img;
}

} // namespace assetgen
