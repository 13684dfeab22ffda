// The courtyard: materials, textures and the assembly of its parts.
#include "assets.h"
#include "file_util.h"
#include "image_io.h"
#include "level_parts.h"
#include "textures.h"

namespace assetgen {

namespace {

// Under full-white ambient the material's ambient is added in full, so it stays moderate;
// the diffuse carries the blue key light and the orange pool around the brazier.
MaterialDef Stone(const std::string& name, const std::string& map) {
    MaterialDef m;
    m.name = name;
    m.ambient = {0.42, 0.42, 0.44, 1};
    m.diffuse = {0.72, 0.72, 0.72, 1};
    m.specular = {0.12, 0.12, 0.12, 1};
    m.shininess = 18;
    m.colorMap = map;
    return m;
}

// The lights hardly matter here: under full-white ambient the 0.2 ambient and 0.8 emissive already
// add up to 1.0, so the texture shows at about full brightness before the small diffuse adds its
// share. With zero specular no highlight crosses the glow.
MaterialDef Glow(const std::string& name, const std::string& map) {
    MaterialDef m;
    m.name = name;
    m.ambient = {0.2, 0.2, 0.2, 1};
    m.diffuse = {0.2, 0.2, 0.2, 1};
    m.specular = {0, 0, 0, 1};
    m.emissive = {0.8, 0.8, 0.8, 1};
    m.shininess = 10;
    m.colorMap = map;
    return m;
}

} // namespace

// Builds the whole level in memory and writes it only at the end. Materials come first, because
// the parts find their meshes through the numbers that AddMaterial returns into level.mat.
bool WriteLevel(const std::string& dir) {
    Level level;
    ModelFile& m = level.model;
    level.mat.paving = m.AddMaterial(Stone("paving", "paving.jpg"));
    // Uses the same image as ashlar but has a number of its own, so BuildFloor can address the
    // cells along the walls apart from the paving.
    level.mat.kerb = m.AddMaterial(Stone("kerb", "ashlar.png"));
    level.mat.brick = m.AddMaterial(Stone("brick", "brick.jpg"));
    level.mat.ashlar = m.AddMaterial(Stone("ashlar", "ashlar.png"));
    // The variants start from Stone and are changed before they go to AddMaterial. What they don't
    // override stays as Stone set it, such as the 0.72 diffuse of wood and banner.
    MaterialDef marble = Stone("marble", "marble.png");
    marble.ambient = {0.48, 0.46, 0.44, 1};
    marble.diffuse = {0.55, 0.55, 0.55, 1};
    marble.specular = {0.22, 0.22, 0.22, 1};
    marble.shininess = 30;
    level.mat.marble = m.AddMaterial(marble);
    MaterialDef wood = Stone("wood", "wood.jpg");
    wood.specular = {0.05, 0.05, 0.05, 1};
    level.mat.wood = m.AddMaterial(wood);
    MaterialDef foliage = Stone("foliage", "foliage.jpg");
    foliage.specular = {0.04, 0.05, 0.04, 1};
    level.mat.foliage = m.AddMaterial(foliage);
    MaterialDef banner = Stone("banner", "banner.png");
    banner.specular = {0.05, 0.04, 0.04, 1};
    level.mat.banner = m.AddMaterial(banner);
    MaterialDef bronze = Stone("@bronze", "bronze.png");
    bronze.ambient = {0.5, 0.5, 0.5, 1};
    bronze.diffuse = {0.8, 0.8, 0.8, 1};
    bronze.specular = {0.6, 0.5, 0.4, 1};
    bronze.shininess = 32;
    level.mat.bronze = m.AddMaterial(bronze);
    MaterialDef ground = Stone("ground", "ground.jpg");
    ground.ambient = {0.36, 0.36, 0.4, 1};
    ground.specular = {0.03, 0.03, 0.03, 1};
    level.mat.ground = m.AddMaterial(ground);
    level.mat.inlay = m.AddMaterial(Glow("_*inlay", "inlay.png"));
    level.mat.embers = m.AddMaterial(Glow("_*embers", "embers.png"));
    // The great brazier's fire shines by itself: its texture is its colour, unlit.
    MaterialDef fire = Glow("_*fire", "fire.png");
    fire.ambient = {0, 0, 0, 1};
    fire.diffuse = {0, 0, 0, 1};
    fire.emissive = {1, 1, 1, 1};
    level.mat.fire = m.AddMaterial(fire);
    // The struct is used a second time: firelight keeps fire's black ambient and diffuse and its
    // full emissive, so changing those colours above changes both materials.
    fire.name = "_*firelight";
    fire.colorMap = "firelight.png";
    level.mat.firelight = m.AddMaterial(fire);

    // Opaque parts first; additive ones last, so they add onto what lies beneath them.
    for (int mat : {level.mat.paving, level.mat.brick, level.mat.ashlar, level.mat.marble,
                    level.mat.wood, level.mat.foliage, level.mat.banner, level.mat.bronze,
                    level.mat.ground, level.mat.inlay, level.mat.embers}) {
        level.Of(mat);
    }
    BuildFloor(level);
    BuildGround(level);
    BuildWalls(level);
    // The heights set in here are repeated as plain numbers elsewhere: 1.2 in BuildGreatBrazier,
    // BuildGarden and BuildInlays, and 0.9 in BuildInlays. Raising a terrace means changing those
    // too, or their parts sink or float.
    BuildTerraces(level);
    BuildColonnades(level);
    BuildBrazier(level);
    BuildGreatBrazier(level);
    BuildGarden(level);
    BuildBanners(level);
    BuildInlays(level);

    // The directory has to exist before files go into it. The chain stops at the first failure,
    // and nothing here removes what was already written. Each image name must match a colorMap
    // above; fourteen materials need thirteen images, since kerb and ashlar share one.
    return MakeDirectories(dir) && m.Write(JoinPath(dir, "level.txt")) &&
           WriteImage(PavingTexture(512), JoinPath(dir, "paving.jpg")) &&
           WriteImage(BrickTexture(512), JoinPath(dir, "brick.jpg")) &&
           WriteImage(AshlarTexture(512), JoinPath(dir, "ashlar.png")) &&
           WriteImage(MarbleTexture(256), JoinPath(dir, "marble.png")) &&
           WriteImage(WoodTexture(256), JoinPath(dir, "wood.jpg")) &&
           WriteImage(FoliageTexture(256), JoinPath(dir, "foliage.jpg")) &&
           WriteImage(GroundTexture(256), JoinPath(dir, "ground.jpg")) &&
           WriteImage(BannerTexture(128, 256), JoinPath(dir, "banner.png")) &&
           WriteImage(EnvironmentTexture(256, Metal::Bronze), JoinPath(dir, "bronze.png")) &&
           WriteImage(InlayTexture(256), JoinPath(dir, "inlay.png")) &&
           WriteImage(EmberTexture(128), JoinPath(dir, "embers.png")) &&
           WriteImage(FireTexture(128), JoinPath(dir, "fire.png")) &&
           WriteImage(FirelightTexture(128), JoinPath(dir, "firelight.png"));
}

} // namespace assetgen
