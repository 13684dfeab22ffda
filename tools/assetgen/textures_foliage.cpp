// Evergreen foliage: clusters of small leaves, darker in the gaps between them.
#include "noise.h"
#include "textures.h"

#include <cmath>

namespace assetgen {

Image FoliageTexture(int size) {
    Image img(size, size);
    const uint32_t seed = 131;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5) / size, v = (y + 0.5) / size;
            CellDistance big = Cells2(u * 6, v * 10, 6, seed);
            // Four times finer than the clusters in both directions, so each cluster cell spans
            // about sixteen leaf cells.
            CellDistance leaf = Cells2(u * 24, v * 40, 24, seed + 1);
            // The edges are given in falling order: 1 near a cell's centre, 0 from distance 0.75
            // outward.
            double cluster = smoothstep(0.75, 0.2, big.nearest);
            double blade = smoothstep(0.6, 0.1, leaf.nearest);
            // Hashed from the cell, so a leaf has one tint throughout.
            double tint = HashUnit(leaf.cellX, leaf.cellY, 3, seed);
            double gloom = Fbm2(u * 4, v * 4, 4, 4, seed + 2);
            Color dark = Rgb8(14, 30, 16), mid = Rgb8(40, 78, 36), light = Rgb8(86, 120, 58);
            Color c = mix(dark, mix(mid, light, tint * blade), 0.35 + 0.65 * cluster * blade);
            img.at(x, y) = c * (0.75 + 0.5 * gloom);
        }
    }
    return img;
}

Image GroundTexture(int size) {
    Image img(size, size);
    const uint32_t seed = 137;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5) / size, v = (y + 0.5) / size;
            // In each noise call here the third argument matches the scale on u and v; change them
            // together or the tile's edges stop meeting.
            double patch = Fbm2(u * 4, v * 4, 4, 4, seed);
            double tuft = Fbm2(u * 32, v * 32, 32, 3, seed + 1);
            // Noise below 0.55 is pure grass; 0.65 gives half, hence 35 percent earth after the
            // 0.7 cap below.
            double earth = smoothstep(0.55, 0.75, Fbm2(u * 6, v * 6, 6, 4, seed + 2));
            Color grass = mix(Rgb8(46, 62, 34), Rgb8(78, 92, 48), patch);
            Color c = mix(grass, Rgb8(84, 70, 52), earth * 0.7);
            img.at(x, y) = c * (0.8 + 0.4 * tuft);
        }
    }
    return img;
}

} // namespace assetgen
