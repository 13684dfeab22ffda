// What breaks up the long walls: stone pilasters along them and cypresses in planters at
// the four corners.
#include "level_parts.h"

namespace assetgen {

namespace {

void Pilaster(Level& level, double x, double base, double wallZ, double facing) {
    const double half = 0.4, depth = 0.3, top = 6.5;
    double z0 = facing < 0 ? wallZ - depth : wallZ, z1 = facing < 0 ? wallZ : wallZ + depth;
    unsigned front = facing < 0 ? kNegZ : kPosZ;
    Box(level.Of(level.mat.ashlar), {x - half, base, z0}, {x + half, top, z1}, Texel::kAshlar,
        front | kNegX | kPosX | kPosY);
}

void Cypress(Level& level, double x, double z) {
    const double planter = 0.7, soil = 0.6;
    Box(level.Of(level.mat.ashlar), {x - planter, 0, z - planter}, {x + planter, soil, z + planter},
        Texel::kAshlar);
    Lathe(level.Of(level.mat.wood), {x, 0, z}, {{0.13, soil, true}, {0.1, 1.1, true}}, 12,
          Texel::kWood);
    Lathe(level.Of(level.mat.foliage), {x, 0, z},
          {{0.1, 1.0, true},
           {0.5, 1.25, false},
           {0.72, 1.9, false},
           {0.74, 2.8, false},
           {0.6, 3.8, false},
           {0.36, 4.7, false},
           {0.12, 5.3, false},
           {0.0, 5.5, true}},
          24, 1.5);
}

} // namespace

void BuildGarden(Level& level) {
    // North wall: two on the terrace beside the gate, two each side on the ground.
    for (double x : {-5.0, 5.0}) {
        Pilaster(level, x, 1.2, 19.5, -1);
    }
    for (double x : {-16.5, -12.5, 12.5, 16.5}) {
        Pilaster(level, x, 0, 19.5, -1);
    }
    for (double x : {-16.5, -12.5, -9.5, 9.5, 12.5, 16.5}) {
        Pilaster(level, x, 0, -19.5, 1);
    }
    for (double x : {-15.0, 15.0}) {
        for (double z : {-17.3, 17.3}) {
            Cypress(level, x, z);
        }
    }
}

} // namespace assetgen
