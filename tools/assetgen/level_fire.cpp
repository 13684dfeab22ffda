// The great brazier on the north terrace, before the gate: the courtyard's showpiece, where
// the view from the courtyard's entry point looks. Its fire is part of the level: tongues of
// flame on crossed upright sheets and a pool of firelight on the terrace, all additive, so
// they only ever brighten what lies behind them.
#include "level_parts.h"

#include <cmath>

namespace assetgen {

namespace {

const Vec3 kBase{0, 1.2, 15}; // on the terrace, on the gate's axis
const int kSegments = 40;
const double kBowlFloor = 1.78, kRim = 1.9; // above the terrace
const double kFlameWidth = 1.3, kFlameHeight = 1.7;
const double kLightRadius = 2.6;

// The flame sheet's half-width at height h (0 at the foot, 1 at the tip), in halves of its
// width: wide enough for the tongue the fire texture draws there, and no wider, so little of
// the sheet is black (a sheet still writes depth where it adds nothing).
double SheetHalfWidth(double h) {
    double body = h < 0.25 ? std::sqrt(std::max(0.0, 1 - std::pow((0.25 - h) / 0.25, 2)))
                           : std::pow(std::max(0.0, (1.0 - h) / 0.75), 0.8);
    return std::min(1.0, 0.75 * body + 0.22);
}

void FlameSheet(Mesh& mesh, double angle, double y0) {
    Vec3 across{std::cos(angle), 0, std::sin(angle)};
    Vec3 facing{-std::sin(angle), 0, std::cos(angle)};
    const int rows = 10;
    auto corner = [&](double s, double h, Vec3 n) {
        Corner c;
        c.p = kBase + across * (s * kFlameWidth * 0.5) + Vec3{0, y0 + h * kFlameHeight, 0};
        c.n = n;
        c.u = 0.5 + 0.5 * s;
        c.v = 1 - h;
        return c;
    };
    for (Vec3 n : {facing, -facing}) {
        for (int i = 0; i < rows; ++i) {
            double h0 = double(i) / rows, h1 = double(i + 1) / rows;
            double w0 = SheetHalfWidth(h0), w1 = SheetHalfWidth(h1);
            mesh.Quad(corner(-w0, h0, n), corner(w0, h0, n), corner(w1, h1, n), corner(-w1, h1, n));
        }
    }
}

} // namespace

void BuildGreatBrazier(Level& level) {
    // A stepped stone plinth, a fluted shaft and a wide bronze bowl.
    Lathe(level.Of(level.mat.ashlar), kBase,
          {{1.1, 0.0, true},
           {1.1, 0.2, true},
           {0.85, 0.2, true},
           {0.85, 0.38, true},
           {0.5, 0.5, true},
           {0.36, 0.7, false},
           {0.32, 1.2, false},
           {0.36, 1.42, true},
           {0.5, 1.5, true}},
          kSegments, Texel::kAshlar);
    Lathe(level.Of(level.mat.bronze), kBase,
          {{0.5, 1.5, true},
           {0.62, 1.56, false},
           {0.86, 1.7, false},
           {1.0, 1.84, true},
           {1.0, kRim, true},
           {0.9, kRim, true},
           {0.84, 1.82, false},
           {0.6, 1.72, true},
           {0.0, 1.72, true}},
          kSegments, 1.0);
    Disc(level.Of(level.mat.embers), kBase + Vec3{0, kBowlFloor, 0}, 0, 0.84, kSegments, true,
         Texel::kInlay * 0.5);
    // Three sheets crossing at the axis: from the eye's fixed height the fire reads as a
    // body of flame from every side.
    Mesh& fire = level.Of(level.mat.fire);
    for (int k = 0; k < 3; ++k) {
        FlameSheet(fire, kPi * k / 3 + 0.2, kBowlFloor - 0.05);
    }
    // Firelight on the terrace: a disc whose texture is brightest at its centre.
    Mesh& light = level.Of(level.mat.firelight);
    const double lift = 0.03;
    const Vec3 up{0, 1, 0};
    auto corner = [&](double a, double r) {
        Corner c;
        c.p = kBase + Vec3{r * std::cos(a), lift, r * std::sin(a)};
        c.n = up;
        c.u = 0.5 + 0.5 * r / kLightRadius * std::cos(a);
        c.v = 0.5 + 0.5 * r / kLightRadius * std::sin(a);
        return c;
    };
    const int steps = 48;
    for (int i = 0; i < steps; ++i) {
        double a0 = 2 * kPi * i / steps, a1 = 2 * kPi * (i + 1) / steps;
        // The plinth covers the middle: the light's disc starts at its foot.
        light.Quad(corner(a0, 1.1), corner(a1, 1.1), corner(a1, kLightRadius),
                   corner(a0, kLightRadius));
    }
}

} // namespace assetgen
