// Additive and billboard images: glowing inlays, embers, the particle glow and the flame.
#include "noise.h"
#include "textures.h"

#include <algorithm>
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

Image FireTexture(int size) {
    Image img(size, size);
    const uint32_t seed = 103;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sx = (x + 0.5) / size * 2 - 1;
            double h = 1 - (y + 0.5) / size; // 0 at the foot, 1 at the tip
            double sway = 0.14 * (Fbm2(h * 3, 0.5, 8, 3, seed) - 0.5) * h * 2;
            double body = h < 0.25 ? std::sqrt(std::max(0.0, 1 - std::pow((0.25 - h) / 0.25, 2)))
                                   : std::pow(std::max(0.0, (1.0 - h) / 0.75), 0.8);
            double radius = 0.75 * body;
            double d = radius > 0 ? std::fabs(sx - sway) / radius : 2;
            double tongue = Fbm2(sx * 3 + 8, h * 6, 16, 4, seed + 1);
            double f = (1 - smoothstep(0.45, 1.0, d + 0.4 * (tongue - 0.5))) *
                       smoothstep(0.0, 0.08, h) * (1 - smoothstep(0.85, 1.0, h));
            double core = (1 - smoothstep(0.0, 0.6, d)) * (1 - smoothstep(0.15, 0.6, h));
            Color c = mix(Rgb8(190, 40, 6), Rgb8(255, 150, 30), smoothstep(1.0, 0.35, d));
            c = mix(c, Rgb8(255, 240, 190), core);
            img.at(x, y) = c * f;
        }
    }
    return img;
}

Image FirelightTexture(int size) {
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
            double r = std::sqrt(dx * dx + dy * dy);
            double f = r >= 1 ? 0 : std::pow(1 - r, 1.6);
            img.at(x, y) = Rgb8(150, 80, 26) * f;
        }
    }
    return img;
}

// The two billboards blend with their own colour as weight: per channel, result = s * s +
// d * (1 - s) for a texel s over a destination d. Black leaves the destination as it was, and
// a texel at least as bright as the destination only brightens it; anything in between
// darkens it. So the glow fades out gently only over the dark scene, and the flame, which
// stands in the glow's bright middle, has a sharp rim beyond which it is pure black, and
// inside the rim is everywhere at least as bright as the glow behind it.

namespace {

// The glow's texel at a distance r from its centre, in its half-size (1 at the rim).
Color GlowTexel(double r) {
    const double floor = std::exp(-4.0);
    double f = r >= 1 ? 0 : (std::exp(-4 * r * r) - floor) / (1 - floor);
    return Color{0.98, 0.64, 0.3} * (0.86 * f);
}

// The two billboards as the scene places them: the glow 3 units across centred at height
// 2, the flame 0.3 across centred at 1.85, both facing the viewer.
const double kGlowHalf = 1.5, kGlowCentre = 2.0;
const double kFlameHalf = 0.15, kFlameCentre = 1.85;
// A dusky stone behind both, for what the glow blends over.
const Color kBehind = Rgb8(70, 62, 80);

double BlendChannel(double s, double d) {
    return s * s + d * (1 - s);
}

// The smallest texel that adds `a` over `d`: s * s + d * (1 - s) = d + a.
double TexelAdding(double a, double d) {
    return 0.5 * (d + std::sqrt(d * d + 4 * a));
}

} // namespace

Image GlowImage(int size) {
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
            img.at(x, y) = GlowTexel(std::sqrt(dx * dx + dy * dy));
        }
    }
    return img;
}

Color GlowBehindFlame(double fx, double fy) {
    // fx, fy: the flame image's position, -1 .. 1 across, -1 at the top.
    double wx = fx * kFlameHalf, wy = kFlameCentre - fy * kFlameHalf;
    double r = std::sqrt(wx * wx + (wy - kGlowCentre) * (wy - kGlowCentre)) / kGlowHalf;
    Color g = GlowTexel(r);
    return {BlendChannel(g.r, kBehind.r), BlendChannel(g.g, kBehind.g),
            BlendChannel(g.b, kBehind.b)};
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
            // Inside the rim when the wavering edge has not been reached; a sharp rim.
            double edge = d + 0.35 * (tongue - 0.5);
            if (edge >= 0.9 || h < 0.04) {
                continue; // pure black: the glow shows unchanged
            }
            double heat = 1 - smoothstep(0.2, 0.9, edge);
            double core = (1 - smoothstep(0.0, 0.55, d)) * (1 - smoothstep(0.2, 0.7, h));
            // What the flame adds to the glow: a red-orange tongue, yellow inside, a
            // white-hot core low down.
            Color add = mix(Rgb8(150, 34, 0), Rgb8(200, 120, 20), heat);
            add = mix(add, Rgb8(230, 215, 160), core);
            add = add * (0.35 + 0.65 * heat);
            Color behind = GlowBehindFlame(sx, 1 - 2 * h);
            img.at(x, y) = {std::min(1.0, TexelAdding(add.r, behind.r)),
                            std::min(1.0, TexelAdding(add.g, behind.g)),
                            std::min(1.0, TexelAdding(add.b, behind.b))};
        }
    }
    return img;
}

} // namespace assetgen
