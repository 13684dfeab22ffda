/*
 * Derives repeatable values from integer lattice points and a seed, and builds smooth noise,
 * octave sums and cell distances on them. No state is kept, so equal arguments give equal results
 * in any call order. The 2D functions wrap lattice coordinates into the period before hashing,
 * which makes opposite edges meet; the 3D ones do not.
 */
#include "noise.h"

#include <cmath>

namespace assetgen {

namespace {

int Wrap(int v, int period) {
    // The remainder takes the sign of v: with period 8, -1 gives -1 and is lifted to 7. The period
    // must be positive.
    int m = v % period;
    return m < 0 ? m + period : m;
}

double Fade(double t) {
    // Runs from 0 to 1 with zero slope at both ends, so neighbouring cells join without a crease.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

} // namespace

uint32_t Hash(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= uint32_t(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE3Du;
    h = (h << 17) | (h >> 15);
    h ^= uint32_t(z) * 0x27D4EB2Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double HashUnit(int x, int y, int z, uint32_t seed) {
    // The top 24 bits over 2^24: the largest result is 16777215/16777216, just below 1.
    return (Hash(x, y, z, seed) >> 8) * (1.0 / 16777216.0);
}

double Noise2(double x, double y, int period, uint32_t seed) {
    double fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    double tx = Fade(x - fx), ty = Fade(y - fy);
    // Both corners wrap: with period 4, x = 3.5 blends columns 3 and 0.
    int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
    int y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
    double a = HashUnit(x0, y0, 0, seed), b = HashUnit(x1, y0, 0, seed);
    double c = HashUnit(x0, y1, 0, seed), d = HashUnit(x1, y1, 0, seed);
    double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

double Fbm2(double x, double y, int period, int octaves, uint32_t seed) {
    double sum = 0, weight = 0.5, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise2(x, y, period, seed + uint32_t(i) * 101u) * weight;
        total += weight;
        x *= 2;
        y *= 2;
        period *= 2;
        weight *= 0.5;
    }
    // Dividing by the weights restores the range: three octaves total 0.5 + 0.25 + 0.125 = 0.875.
    // At least one octave is needed, or total is 0.
    return sum / total;
}

double Noise3(double x, double y, double z, uint32_t seed) {
    double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int ix = int(fx), iy = int(fy), iz = int(fz);
    double tx = Fade(x - fx), ty = Fade(y - fy), tz = Fade(z - fz);
    double layer[2];
    for (int k = 0; k < 2; ++k) {
        double a = HashUnit(ix, iy, iz + k, seed), b = HashUnit(ix + 1, iy, iz + k, seed);
        double c = HashUnit(ix, iy + 1, iz + k, seed), d = HashUnit(ix + 1, iy + 1, iz + k, seed);
        double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        layer[k] = top + (bottom - top) * ty;
    }
    return layer[0] + (layer[1] - layer[0]) * tz;
}

double Fbm3(double x, double y, double z, int octaves, uint32_t seed) {
    double sum = 0, weight = 0.5, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise3(x, y, z, seed + uint32_t(i) * 131u) * weight;
        total += weight;
        // A factor slightly off 2 keeps the octaves' lattices from lining up; nothing here has to
        // tile.
        x *= 2.03;
        y *= 2.03;
        z *= 2.03;
        weight *= 0.5;
    }
    return sum / total;
}

CellDistance Cells2(double x, double y, int period, uint32_t seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    CellDistance best{1e9, 1e9, 0, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = ix + dx, cy = iy + dy;
            int wx = Wrap(cx, period), wy = Wrap(cy, period);
            // The hash uses the wrapped cell but the position the unwrapped one, so distances hold
            // across the seam: with period 4, cell -1 borrows cell 3's point yet lies at -1.
            double px = cx + 0.15 + 0.7 * HashUnit(wx, wy, 1, seed);
            double py = cy + 0.15 + 0.7 * HashUnit(wx, wy, 2, seed);
            double d = std::hypot(px - x, py - y);
            if (d < best.nearest) {
                // The old nearest must move to second before it is overwritten.
                best.second = best.nearest;
                best.nearest = d;
                best.cellX = wx;
                best.cellY = wy;
            } else if (d < best.second) {
                best.second = d;
            }
        }
    }
    return best;
}

} // namespace assetgen
