// Raised ground: the north terrace before the gate, the south dais and the colonnades'
// stylobates, with their stairs, and the bronze orbs on marble pedestals that crown them.
#include "level_parts.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Stairs across x in [x0, x1], the lowest riser at zFront, climbing toward zFront + dir * run *
// steps.
void Stairs(Level& level, double x0, double x1, double zFront, double dir, int steps, double rise,
            double run) {
    // Each step adds the top of its riser and the back of its tread. With zFront 9.6, dir 1, rise
    // 0.2 and run 0.4 the outline goes (9.6, 0), (9.6, 0.2), (10, 0.2), (10, 0.4) and so on to
    // (12, 1.2), then drops to (12, 0).
    Contour profile; // in (z, y)
    double zBack = zFront + dir * run * steps;
    profile.push_back({zFront, 0});
    for (int i = 0; i < steps; ++i) {
        profile.push_back({zFront + dir * run * i, rise * (i + 1)});
        profile.push_back({zFront + dir * run * (i + 1), rise * (i + 1)});
    }
    profile.push_back({zBack, 0});
    // The profile's first coordinate runs along z and its second along y, which leaves x as the
    // direction of extrusion, so x0 and x1 are plain world positions.
    Frame frame;
    frame.u = {0, 0, 1};
    frame.v = {0, 1, 0};
    frame.w = {1, 0, 0};
    Mesh& stone = level.Of(level.mat.ashlar);
    Extrude(stone, stone, frame, profile, {}, x0, x1, Texel::kAshlar);
}

// A flat walkable top as a polygon in (x, z) at height y, its corners listed in order.
void Top(Level& level, const std::vector<Vec2>& xz, double y) {
    // With w pointing up and no offset in the frame, the height y is passed directly as the
    // distance along w.
    Frame frame;
    frame.u = {1, 0, 0};
    frame.v = {0, 0, 1};
    frame.w = {0, 1, 0};
    Cap(level.Of(level.mat.paving), frame, xz, {}, y, {0, 1, 0}, Texel::kPaving);
}

// An upright face in the plane z, from the courtyard floor up to y. Facing must be 1 or -1, as it
// becomes the normal unscaled; the corner order is the same for both.
void FrontFace(Level& level, double x0, double x1, double y, double z, double facing) {
    Vec3 n{0, 0, facing};
    Mesh& stone = level.Of(level.mat.ashlar);
    stone.Quad(
        PlanarCorner({x0, 0, z}, n, Texel::kAshlar), PlanarCorner({x1, 0, z}, n, Texel::kAshlar),
        PlanarCorner({x1, y, z}, n, Texel::kAshlar), PlanarCorner({x0, y, z}, n, Texel::kAshlar));
}

void SideFace(Level& level, double x, double z0, double z1, double y, double facing) {
    Vec3 n{facing, 0, 0};
    Mesh& stone = level.Of(level.mat.ashlar);
    stone.Quad(
        PlanarCorner({x, 0, z0}, n, Texel::kAshlar), PlanarCorner({x, 0, z1}, n, Texel::kAshlar),
        PlanarCorner({x, y, z1}, n, Texel::kAshlar), PlanarCorner({x, y, z0}, n, Texel::kAshlar));
}

} // namespace

void Monument(Level& level, Vec3 base) {
    Lathe(level.Of(level.mat.marble), base,
          {{0.7, 0.0, true},
           {0.7, 0.2, true},
           {0.55, 0.32, true},
           {0.42, 0.45, false},
           {0.38, 1.0, false},
           {0.42, 1.3, true},
           {0.58, 1.42, true},
           {0.58, 1.55, true},
           {0.0, 1.55, true}},
          32, Texel::kMarble);
    // The centre lies 0.92 of a radius above the pedestal's top, at about 2.12, so the orb's
    // lowest point is near 1.50 and sinks 0.05 into the marble instead of touching it at a single
    // point.
    std::vector<ProfilePoint> orb;
    const double radius = 0.62, centre = 1.55 + radius * 0.92;
    const int steps = 16;
    for (int i = 0; i <= steps; ++i) {
        // From the bottom pole to the top one: i = 0 gives -90 degrees, i = 8 the equator at the
        // full 0.62, i = 16 gives 90 degrees.
        double a = -kPi / 2 + kPi * i / steps;
        orb.push_back({radius * std::cos(a), centre + radius * std::sin(a), false});
    }
    // The cosine of a rounded quarter turn is not exactly zero, so the poles are set onto the axis
    // by hand.
    orb.front().r = 0;
    orb.back().r = 0;
    Lathe(level.Of(level.mat.bronze), base, orb, 32, 1.0);
}

void BuildTerraces(Level& level) {
    // North terrace: x in [-9, 9], z from 12 to the wall, 1.2 high, six steps up from z = 9.6.
    const double ty = 1.2;
    // The top is split at x = -4 and 4, where the stairs and front faces end, so their corners
    // meet. The extra points at -1.8 and 1.8 lie on the straight back edge and leave the outline
    // unchanged.
    Top(level, {{-9, 12}, {-4, 12}, {-4, 19.5}, {-9, 19.5}}, ty);
    Top(level, {{-4, 12}, {4, 12}, {4, 19.5}, {1.8, 19.5}, {-1.8, 19.5}, {-4, 19.5}}, ty);
    Top(level, {{4, 12}, {9, 12}, {9, 19.5}, {4, 19.5}}, ty);
    // The front stays open between -4 and 4, where the stairs stand against it.
    FrontFace(level, -9, -4, ty, 12, -1);
    FrontFace(level, 4, 9, ty, 12, -1);
    SideFace(level, -9, 12, 19.5, ty, -1);
    SideFace(level, 9, 12, 19.5, ty, 1);
    // The numbers must agree with the terrace: 9.6 + 6 * 0.4 reaches its front at 12, and 6 * 0.2
    // reaches its height of 1.2.
    Stairs(level, -4, 4, 9.6, 1, 6, 0.2, 0.4);
    // BuildInlays repeats the positions of the monuments for its rings, so they have to move
    // together.
    Monument(level, {-6.5, ty, 15.5});
    Monument(level, {6.5, ty, 15.5});

    // South dais: x in [-7, 7], from the wall to z = -14, 0.9 high, three steps down to -12.8.
    const double dy = 0.9;
    Top(level, {{-7, -19.5}, {-3, -19.5}, {-3, -14}, {-7, -14}}, dy);
    Top(level, {{-3, -19.5}, {3, -19.5}, {3, -14}, {-3, -14}}, dy);
    Top(level, {{3, -19.5}, {7, -19.5}, {7, -14}, {3, -14}}, dy);
    FrontFace(level, -7, -3, dy, -14, 1);
    FrontFace(level, 3, 7, dy, -14, 1);
    SideFace(level, -7, -19.5, -14, dy, -1);
    SideFace(level, 7, -19.5, -14, dy, 1);
    // Here dir is -1, so the stairs climb southward: -12.8 - 3 * 0.4 = -14 and 3 * 0.3 = 0.9.
    Stairs(level, -3, 3, -12.8, -1, 3, 0.3, 0.4);
    Monument(level, {0, dy, -17});
}

void BuildColonnades(Level& level) {
    Mesh& ashlar = level.Of(level.mat.ashlar);
    Mesh& marble = level.Of(level.mat.marble);
    Mesh& bronze = level.Of(level.mat.bronze);
    Mesh& paving = level.Of(level.mat.paving);
    Mesh& wood = level.Of(level.mat.wood);
    const double step = 0.35, baseTop = 0.6, shaftTop = 4.45, ringTop = 4.62, abacusTop = 4.85;
    const double beamTop = 5.5, roofBottom = 5.2, wall = 19.5, half = 15;
    for (double side : {1.0, -1.0}) {
        auto x = [&](double v) { return v * side; };
        // Mirroring swaps which end is smaller: 10.4 to 19.5 becomes -10.4 to -19.5. Sorting the
        // two gives Box its lower corner first on both sides.
        auto span = [&](double a, double b, double y0, double z0, double y1, double z1) {
            return std::pair<Vec3, Vec3>{{std::min(x(a), x(b)), y0, z0},
                                         {std::max(x(a), x(b)), y1, z1}};
        };
        const unsigned inward = side > 0 ? kNegX : kPosX;
        auto stylobate = span(10.4, wall, 0, -half, step, half);
        // The top is paved and the three exposed sides are ashlar; the faces against the floor and
        // the wall are left out.
        Box(paving, stylobate.first, stylobate.second, Texel::kPaving, kPosY);
        Box(ashlar, stylobate.first, stylobate.second, Texel::kAshlar, inward | kNegZ | kPosZ);
        const double cx = x(11.0);
        // Eight columns, from -14 to 14. The small slack keeps the last one if a changed spacing
        // adds up to slightly more than 14.
        for (double z = -14; z <= 14 + 1e-9; z += 4) {
            Box(ashlar, {cx - 0.45, step, z - 0.45}, {cx + 0.45, baseTop, z + 0.45},
                Texel::kAshlar);
            // The origin is at floor level, so these heights count from the courtyard floor, not
            // from the stylobate. The shaft's open ends are hidden by the base block and the
            // bronze ring with its abacus.
            Lathe(marble, {cx, 0, z},
                  {{0.32, baseTop, false},
                   {0.31, 1.8, false},
                   {0.29, 3.4, false},
                   {0.27, shaftTop, false}},
                  20, Texel::kMarble);
            // Starts 0.03 below the shaft's top, so the two overlap and no gap shows at the joint.
            Lathe(bronze, {cx, 0, z},
                  {{0.27, 4.42, true},
                   {0.35, 4.47, false},
                   {0.38, 4.54, false},
                   {0.34, ringTop, true}},
                  20, 1.0);
            // No top face: the beam rests on it and is wider, 10.5 to 11.5 against 10.55 to 11.45.
            Box(ashlar, {cx - 0.45, ringTop, z - 0.45}, {cx + 0.45, abacusTop, z + 0.45},
                Texel::kAshlar, kAllFaces & ~kPosY);
        }
        auto beam = span(10.5, 11.5, abacusTop, -14.6, beamTop, 14.6);
        Box(ashlar, beam.first, beam.second, Texel::kAshlar, kAllFaces);
        // The roof slab fills the space between beam and wall, level with the beam's top. Two
        // calls share its bounds to give it a wooden underside; the faces touching beam and wall
        // are not built.
        auto roof = span(11.5, wall, roofBottom, -14.6, beamTop, 14.6);
        Box(ashlar, roof.first, roof.second, Texel::kAshlar, kPosY | kNegZ | kPosZ);
        Box(wood, roof.first, roof.second, Texel::kWood, kNegY);
    }
}

} // namespace assetgen
