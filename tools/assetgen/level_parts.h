// The courtyard level, built in parts that share one model and its materials.
#pragma once

#include "model_file.h"
#include "shapes.h"

namespace assetgen {

struct LevelMaterials {
    int paving, kerb, brick, ashlar, marble, wood, foliage, banner, bronze, inlay, embers, ground,
        fire, firelight;
};

// World units per texture repeat for each material.
struct Texel {
    static constexpr double kPaving = 4.0;
    static constexpr double kBrick = 4.0;
    static constexpr double kAshlar = 3.0;
    static constexpr double kMarble = 2.0;
    static constexpr double kWood = 2.0;
    static constexpr double kInlay = 1.5;
};

struct Level {
    ModelFile model;
    LevelMaterials mat;
    // The mesh of a material. Every material's mesh is made before any part is built, so
    // the references the parts hold stay valid.
    Mesh& Of(int material) { return model.MeshFor(material); }
};

// The courtyard floor: fine rings around the brazier (its light reaches only 1.5 units
// across the floor and is computed per vertex), a one-unit grid elsewhere.
void BuildFloor(Level& level);
// The meadow outside the walls out to a ring of hills on the horizon.
void BuildGround(Level& level);
// Outer walls with their coping and the gate in the north wall.
void BuildWalls(Level& level);
// The north terrace with its stairs, the south dais and the two colonnades.
void BuildTerraces(Level& level);
void BuildColonnades(Level& level);
// The stone brazier at the origin, its bronze bowl and the embers under the flame.
void BuildBrazier(Level& level);
// The great brazier burning on the north terrace, before the gate.
void BuildGreatBrazier(Level& level);
// Glowing strips and rings lifted just above the stone they light.
void BuildInlays(Level& level);
// Pilasters along the walls and cypresses in the corners.
void BuildGarden(Level& level);
// Banners on the north wall.
void BuildBanners(Level& level);
// A marble pedestal standing at `base` crowned with a polished bronze orb.
void Monument(Level& level, Vec3 base);

} // namespace assetgen
