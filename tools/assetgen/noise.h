// Deterministic noise: integer hashing, value noise (periodic in 2D for tiling textures,
// plain in 3D for the sky), fractal sums and cellular distances.
#pragma once

#include <cstdint>

namespace assetgen {

uint32_t Hash(int x, int y, int z, uint32_t seed);
// A hash mapped to [0, 1).
double HashUnit(int x, int y, int z, uint32_t seed);

// Value noise in [0, 1] on an integer lattice that repeats every `period` cells.
double Noise2(double x, double y, int period, uint32_t seed);
// Fractal sum of Noise2; x, y in cells of the base octave, which repeats every `period`.
// Each octave doubles the frequency (and the period), so the sum tiles too.
double Fbm2(double x, double y, int period, int octaves, uint32_t seed);

double Noise3(double x, double y, double z, uint32_t seed);
double Fbm3(double x, double y, double z, int octaves, uint32_t seed);

// Distance to the nearest and second nearest jittered feature point of a periodic cell grid.
struct CellDistance {
    double nearest;
    double second;
    int cellX, cellY; // the nearest point's cell, wrapped into the period
};
CellDistance Cells2(double x, double y, int period, uint32_t seed);

} // namespace assetgen
