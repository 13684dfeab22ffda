// Wood and metals: door planks, brushed sides and the reflection maps of polished surfaces.
#include "noise.h"
#include "textures.h"

#include <cmath>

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

Image BrushedMetalTexture(int size, Color tint) {
    Image img(size, size);
    const uint32_t seed = 61;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5) / size, v = (y + 0.5) / size;
            double streak =
                Noise2(u * 4, v * 128, 4, seed) * 0.6 + Noise2(u * 16, v * 256, 16, seed + 1) * 0.4;
            double sheen = 0.5 + 0.5 * std::sin(2 * kPi * v * 2);
            img.at(x, y) = tint * (0.55 + 0.3 * streak + 0.25 * sheen);
        }
    }
    return img;
}

namespace {

struct MetalPalette {
    Color deep, sky, horizon, ground, groundFar;
};

MetalPalette PaletteFor(Metal metal) {
    switch (metal) {
    case Metal::Bronze:
        return {Rgb8(70, 36, 18), Rgb8(196, 130, 70), Rgb8(255, 226, 170), Rgb8(40, 22, 12),
                Rgb8(120, 70, 36)};
    case Metal::Gold:
        return {Rgb8(96, 60, 10), Rgb8(230, 180, 70), Rgb8(255, 246, 200), Rgb8(50, 30, 6),
                Rgb8(150, 100, 30)};
    case Metal::Chrome:
    default:
        return {Rgb8(30, 44, 96), Rgb8(150, 186, 235), Rgb8(255, 255, 255), Rgb8(28, 22, 30),
                Rgb8(120, 100, 110)};
    }
}

} // namespace

Image EnvironmentTexture(int size, Metal metal) {
    // Rows stand for the camera-space normal's y wrapped into [0, 1): the first half for
    // normals tilted up (sky, darkening toward the zenith), the second half for normals
    // tilted down (ground rising to a bright horizon at the wrap). Columns stand for x:
    // soft bright panels whose reflections sweep across a turning surface.
    Image img(size, size);
    const MetalPalette p = PaletteFor(metal);
    const uint32_t seed = 71;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5) / size, t = (y + 0.5) / size;
            double ny = t < 0.5 ? t : t - 1; // -0.5 .. 0.5
            Color c;
            if (ny >= 0) {
                c = mix(p.horizon, p.sky, smoothstep(0.0, 0.12, ny));
                c = mix(c, p.deep, smoothstep(0.12, 0.5, ny));
            } else {
                c = mix(p.ground, p.groundFar, smoothstep(-0.05, -0.45, ny));
                c = mix(p.horizon, c, smoothstep(0.0, 0.06, -ny));
            }
            double panels = 0.5 + 0.5 * std::cos(2 * kPi * (u * 2 + 0.1 * std::sin(2 * kPi * t)));
            double clouds = Fbm2(u * 4, t * 4, 4, 4, seed);
            double light = 0.75 + 0.4 * std::pow(panels, 6) + 0.15 * (clouds - 0.5);
            img.at(x, y) = c * light;
        }
    }
    return img;
}

} // namespace assetgen
