// The outer walls, their coping and battlements, and the gate in the north wall.
#include "level_parts.h"

#include <cmath>

namespace assetgen {

namespace {

const double kInner = 19.5, kOuter = 20.5;
const double kWallTop = 6.5, kCopingTop = 6.8, kMerlonTop = 7.4;
const double kGateHalf = 1.8, kGateSill = 1.2, kGateSpring = 3.4;
// Bronze bands across the doors: pairs of heights, bottom and top.
const double kBands[][2] = {{1.55, 1.7}, {2.45, 2.6}, {3.25, 3.4}};

// The gate opening, counter-clockwise seen from the courtyard side (looking along +z).
// The band heights are vertices of its straight sides, so the door's pieces share them.
Contour GateOutline() {
    Contour c;
    c.push_back({-kGateHalf, kGateSill});
    c.push_back({kGateHalf, kGateSill});
    for (const auto& band : kBands) {
        c.push_back({kGateHalf, band[0]});
        if (band[1] < kGateSpring) {
            c.push_back({kGateHalf, band[1]});
        }
    }
    const int arcSteps = 18;
    for (int i = 0; i <= arcSteps; ++i) {
        double a = kPi * i / arcSteps;
        c.push_back({kGateHalf * std::cos(a), kGateSpring + kGateHalf * std::sin(a)});
    }
    for (int b = 2; b >= 0; --b) {
        if (kBands[b][1] < kGateSpring) {
            c.push_back({-kGateHalf, kBands[b][1]});
        }
        c.push_back({-kGateHalf, kBands[b][0]});
    }
    return c;
}

void Battlements(Mesh& mesh, bool alongX, double fixedLo, double fixedHi, double from, double to) {
    const double width = 0.8, pitch = 1.6;
    for (double s = from + 0.4; s + width <= to + 1e-9; s += pitch) {
        Vec3 lo = alongX ? Vec3{s, kCopingTop, fixedLo} : Vec3{fixedLo, kCopingTop, s};
        Vec3 hi =
            alongX ? Vec3{s + width, kMerlonTop, fixedHi} : Vec3{fixedHi, kMerlonTop, s + width};
        Box(mesh, lo, hi, Texel::kAshlar);
    }
}

// The doors fill the gate in the middle of the wall's thickness, faced on both sides: from
// the courtyard and from the land outside.
void Door(Level& level) {
    Mesh& wood = level.Of(level.mat.wood);
    Mesh& bronze = level.Of(level.mat.bronze);
    const double z = 20.0;
    Contour arch;
    const int arcSteps = 18;
    for (int i = 0; i <= arcSteps; ++i) {
        double a = kPi * i / arcSteps;
        arch.push_back({kGateHalf * std::cos(a), kGateSpring + kGateHalf * std::sin(a)});
    }
    for (const Vec3 n : {Vec3{0, 0, -1}, Vec3{0, 0, 1}}) {
        double y = kGateSill;
        auto slab = [&](Mesh& mesh, double y0, double y1, double texel) {
            mesh.Quad(PlanarCorner({-kGateHalf, y0, z}, n, texel),
                      PlanarCorner({kGateHalf, y0, z}, n, texel),
                      PlanarCorner({kGateHalf, y1, z}, n, texel),
                      PlanarCorner({-kGateHalf, y1, z}, n, texel));
        };
        for (const auto& band : kBands) {
            slab(wood, y, band[0], Texel::kWood);
            slab(bronze, band[0], band[1], Texel::kWood);
            y = band[1];
        }
        slab(wood, y, kGateSpring, Texel::kWood);
        Frame frame;
        Cap(wood, frame, arch, {}, z, n, Texel::kWood);
    }
}

} // namespace

void BuildWalls(Level& level) {
    Mesh& brick = level.Of(level.mat.brick);
    Mesh& ashlar = level.Of(level.mat.ashlar);
    // North and south walls run the full width; east and west ones fit between them.
    Box(brick, {-kOuter, 0, -kOuter}, {kOuter, kWallTop, -kInner}, Texel::kBrick);
    Box(brick, {kInner, 0, -kInner}, {kOuter, kWallTop, kInner}, Texel::kBrick,
        kNoBottom & ~(kNegZ | kPosZ));
    Box(brick, {-kOuter, 0, -kInner}, {-kInner, kWallTop, kInner}, Texel::kBrick,
        kNoBottom & ~(kNegZ | kPosZ));
    // The north wall with the gate: an outline with a hole, extruded through the wall.
    Frame north;
    Contour rim{{-kOuter, 0}, {kOuter, 0}, {kOuter, kWallTop}, {-kOuter, kWallTop}};
    Extrude(brick, brick, north, rim, {GateOutline()}, kInner, kOuter, Texel::kBrick);

    const double over = 0.1;
    Box(ashlar, {-kOuter - over, kWallTop, -kOuter - over},
        {kOuter + over, kCopingTop, -kInner + over}, Texel::kAshlar, kAllFaces);
    Box(ashlar, {-kOuter - over, kWallTop, kInner - over},
        {kOuter + over, kCopingTop, kOuter + over}, Texel::kAshlar, kAllFaces);
    Box(ashlar, {kInner - over, kWallTop, -kInner + over},
        {kOuter + over, kCopingTop, kInner - over}, Texel::kAshlar, kAllFaces & ~(kNegZ | kPosZ));
    Box(ashlar, {-kOuter - over, kWallTop, -kInner + over},
        {-kInner + over, kCopingTop, kInner - over}, Texel::kAshlar, kAllFaces & ~(kNegZ | kPosZ));
    Battlements(ashlar, true, kInner - 0.05, kOuter + 0.05, -kOuter, kOuter);
    Battlements(ashlar, true, -kOuter - 0.05, -kInner + 0.05, -kOuter, kOuter);
    Battlements(ashlar, false, kInner - 0.05, kOuter + 0.05, -kInner + 0.6, kInner - 0.6);
    Battlements(ashlar, false, -kOuter - 0.05, -kInner + 0.05, -kInner + 0.6, kInner - 0.6);

    // Pilasters and lintel framing the gate, standing on the terrace.
    const double front = kInner - 0.5, pilaster = 0.9, lintelLo = 5.5, lintelHi = 6.1;
    Box(ashlar, {-kGateHalf - pilaster, kGateSill, front}, {-kGateHalf, lintelLo, kInner},
        Texel::kAshlar, kNegX | kPosX | kNegZ);
    Box(ashlar, {kGateHalf, kGateSill, front}, {kGateHalf + pilaster, lintelLo, kInner},
        Texel::kAshlar, kNegX | kPosX | kNegZ);
    Box(ashlar, {-kGateHalf - pilaster - 0.1, lintelLo, front - 0.1},
        {kGateHalf + pilaster + 0.1, lintelHi, kInner}, Texel::kAshlar, kAllFaces & ~kPosZ);
    Door(level);
    // Outside, steps climb from the land to the gate's sill.
    const int steps = 4;
    const double tread = 0.55, stepWidth = kGateHalf + pilaster;
    for (int i = 0; i < steps; ++i) {
        double top = kGateSill * (steps - i) / steps;
        Box(ashlar, {-stepWidth, 0, kOuter + i * tread}, {stepWidth, top, kOuter + (i + 1) * tread},
            Texel::kAshlar, kNegX | kPosX | kPosY | kPosZ);
    }
}

} // namespace assetgen
