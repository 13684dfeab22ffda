// Additive and billboard images: glowing inlays, embers, the particle glow and the flame.
#include "noise.h"
#include "textures.h"

#include <cmath>

namespace assetgen {

Image InlayTexture(int size) {
    Image img(size, size);
    const uint32_t seed = 83;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5) / size, v = (y + 0.5) / size;
            CellDistance cd = Cells2(u * 6, v * 6, 6, seed);
            double vein = 1 - smoothstep(0.0, 0.08, cd.second - cd.nearest);
            double pulse = Fbm2(u * 4, v * 4, 4, 3, seed + 1);
            Color glow = Rgb8(40, 150, 230);
            Color c = glow * (0.25 + 0.25 * pulse) + Rgb8(170, 235, 255) * (vein * 0.75);
            img.at(x, y) = c;
        }
    }
    return img;
}

Image EmberTexture(int size) {
    Image img(size, size);
    const uint32_t seed = 89;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5) / size, v = (y + 0.5) / size;
            CellDistance cd = Cells2(u * 8, v * 8, 8, seed);
            double crack = 1 - smoothstep(0.0, 0.25, cd.second - cd.nearest);
            double heat = Fbm2(u * 4, v * 4, 4, 4, seed + 1);
            double lump = HashUnit(cd.cellX, cd.cellY, 3, seed);
            Color coal = Rgb8(60, 12, 4) * (0.5 + lump);
            Color hot = mix(Rgb8(255, 90, 10), Rgb8(255, 210, 90), heat);
            img.at(x, y) = mix(coal, hot, std::min(1.0, crack * (0.6 + heat)));
        }
    }
    return img;
}

Image GlowImage(int size) {
    Image img(size, size);
    const double floor = std::exp(-4.0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
            double r2 = dx * dx + dy * dy;
            double f = r2 >= 1 ? 0 : (std::exp(-4 * r2) - floor) / (1 - floor);
            img.at(x, y) = Color{0.98, 0.66, 0.34} * (0.92 * f);
        }
    }
    return img;
}

Image FlameImage(int size) {
    Image img(size, size);
    const uint32_t seed = 97;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sx = (x + 0.5) / size * 2 - 1; // -1 .. 1
            double h = 1 - (y + 0.5) / size;      // 0 at the bottom, 1 at the top
            // A teardrop: round at the base, drawn up to a wavering tip.
            double sway = 0.12 * (Fbm2(h * 3, 0.5, 8, 3, seed) - 0.5) * h * 2;
            double body = h < 0.25 ? std::sqrt(std::max(0.0, 1 - std::pow((0.25 - h) / 0.22, 2)))
                                   : std::pow(std::max(0.0, (0.95 - h) / 0.7), 0.8);
            double radius = 0.55 * body;
            double d = radius > 0 ? std::fabs(sx - sway) / radius : 2;
            double tongue = Fbm2(sx * 3 + 8, h * 6, 16, 4, seed + 1);
            double f =
                (1 - smoothstep(0.55, 1.0, d + 0.35 * (tongue - 0.5))) * smoothstep(0.02, 0.1, h);
            double core = (1 - smoothstep(0.0, 0.55, d)) * (1 - smoothstep(0.2, 0.7, h));
            Color c = mix(Rgb8(200, 40, 8), Rgb8(255, 150, 30), smoothstep(1.0, 0.4, d));
            c = mix(c, Rgb8(255, 245, 200), core);
            img.at(x, y) = c * f;
        }
    }
    return img;
}

} // namespace assetgen
