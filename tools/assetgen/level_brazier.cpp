// The brazier at the origin and the glowing inlays of the courtyard.
#include "level_parts.h"

namespace assetgen {

namespace {

const int kSegments = 32;
// The flame billboard spans heights 1.7 to 2.0 above the origin: the embers lie just under
// its foot and the bowl's rim just above it.
const double kEmbers = 1.72;
const double kRim = 1.8;

} // namespace

void BuildBrazier(Level& level) {
    const Vec3 origin{0, 0, 0};
    // Stone plinth and shaft.
    Lathe(level.Of(level.mat.ashlar), origin,
          {{0.8, 0.0, true},
           {0.8, 0.16, true},
           {0.66, 0.28, true},
           {0.4, 0.36, true},
           {0.3, 0.5, false},
           {0.25, 0.9, false},
           {0.27, 1.3, true},
           {0.36, 1.36, true}},
          kSegments, Texel::kAshlar);
    // Bronze collar and bowl, outside up to the rim, then the inside down to the bowl's floor.
    Lathe(level.Of(level.mat.bronze), origin,
          {{0.36, 1.36, true},
           {0.36, 1.42, true},
           {0.28, 1.46, true},
           {0.34, 1.52, false},
           {0.46, 1.6, false},
           {0.55, 1.7, false},
           {0.6, 1.78, true},
           {0.6, kRim, true},
           {0.52, kRim, true},
           {0.49, 1.74, false},
           {0.42, 1.66, false},
           {0.3, 1.62, true},
           {0.0, 1.62, true}},
          kSegments, 1.0);
    // The embers: an additive sheet over the bowl's floor.
    Disc(level.Of(level.mat.embers), {0, kEmbers, 0}, 0, 0.475, kSegments, true,
         Texel::kInlay * 0.5);
}

void BuildInlays(Level& level) {
    Mesh& inlay = level.Of(level.mat.inlay);
    // Lifted a few centimetres: enough for the depth buffer at grazing angles across the
    // courtyard, too little to see.
    const double lift = 0.03;
    const Vec3 up{0, 1, 0};
    auto strip = [&](double x0, double z0, double x1, double z1, double y) {
        inlay.Quad(PlanarCorner({x0, y, z0}, up, Texel::kInlay),
                   PlanarCorner({x1, y, z0}, up, Texel::kInlay),
                   PlanarCorner({x1, y, z1}, up, Texel::kInlay),
                   PlanarCorner({x0, y, z1}, up, Texel::kInlay));
    };
    Disc(inlay, {0, lift, 0}, 2.3, 2.55, 72, true, Texel::kInlay);
    // Two lines from the ring to the north stairs, and one before the gate.
    strip(-1.6, 2.5, -1.35, 9.45, lift);
    strip(1.35, 2.5, 1.6, 9.45, lift);
    strip(-1.8, 18.0, 1.8, 18.25, 1.2 + lift);
    // Rings about the monuments.
    Disc(inlay, {-6.5, 1.2 + lift, 15.5}, 0.95, 1.1, 48, true, Texel::kInlay);
    Disc(inlay, {6.5, 1.2 + lift, 15.5}, 0.95, 1.1, 48, true, Texel::kInlay);
    Disc(inlay, {0, 0.9 + lift, -17}, 0.95, 1.1, 48, true, Texel::kInlay);
}

} // namespace assetgen
