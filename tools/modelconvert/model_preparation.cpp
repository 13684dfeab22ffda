#include "model_preparation.h"

#include <set>

namespace modelconvert {

namespace {

constexpr size_t kMaxName = 255;

// The material name with the effects' prefixes: '@' first for chrome (sphere mapping), '*'
// second for additive blending; a name that would select an effect it was not given is kept
// from doing so.
std::string EffectName(const std::string& name, int effects) {
    std::string base = FileName(name, kMaxName - 2);
    const bool chrome = effects & kChrome, additive = effects & kAdditive;
    if (chrome && additive)
        return "@*" + base;
    if (chrome)
        return "@" + (base.size() > 0 && base[0] == '*' ? "_" + base : base);
    if (additive)
        return "_*" + base;
    if (base[0] == '@')
        base = "_" + base;
    if (base.size() > 1 && base[1] == '*')
        base.insert(1, "_");
    return base;
}

bool White(const float* colour) {
    return colour[0] >= 1 && colour[1] >= 1 && colour[2] >= 1;
}

// An 8 by 8 image of one opaque colour.
d3dx::Image SolidImage(const float* colour) {
    d3dx::Image image;
    d3dx::AllocateImage(image, 8, 8);
    auto channel = [](float c) {
        return uint32_t(!(c > 0) ? 0 : c >= 1 ? 255 : int(c * 255 + 0.5f)); // NaN is 0
    };
    const uint32_t texel =
        0xFF000000u | channel(colour[0]) << 16 | channel(colour[1]) << 8 | channel(colour[2]);
    std::fill(image.texels.begin(), image.texels.end(), texel);
    return image;
}

} // namespace

std::string FileName(const std::string& name, size_t room) {
    std::string out;
    for (unsigned char c : name) {
        if (out.size() >= room)
            break;
        out += c == '"' ? '\'' : (c < 0x20 || c == 0x7F) ? '_' : char(c);
    }
    return out.empty() ? "unnamed" : out;
}

modelcheck::Bounds ModelBounds(const OutModel& model) {
    modelcheck::Bounds bounds;
    for (const OutMesh& mesh : model.meshes)
        for (const OutVertex& v : mesh.vertices)
            bounds.Add(v.x, v.y, v.z);
    return bounds;
}

bool PrepareModel(OutModel* model, const PrepareOptions& options,
                  std::vector<std::string>* warnings, std::string* error) {
    std::set<std::string> used;
    for (OutMaterial& m : model->materials) {
        auto effect = options.effects.find(m.name);
        const int effects = effect == options.effects.end() ? 0 : effect->second;
        if (effect != options.effects.end())
            used.insert(m.name);
        if ((effects & kChrome) && m.texture < 0)
            warnings->push_back("material \"" + m.name +
                                "\" is chrome but has no texture to reflect");
        m.name = EffectName(m.name, effects);
    }
    for (const auto& effect : options.effects) {
        if (used.count(effect.first))
            continue;
        std::string names;
        for (const OutMaterial& m : model->materials)
            names += (names.empty() ? "" : ", ") + std::string("\"") + m.name + "\"";
        *error = "no material is named \"" + effect.first + "\"; the model's materials are " +
                 (names.empty() ? "none" : names);
        return false;
    }
    for (OutMesh& mesh : model->meshes)
        mesh.name = FileName(mesh.name, kMaxName);

    modelcheck::Placement placement;
    placement.scale = options.scale;
    if (options.fit && !modelcheck::FitPlacement(options.slot, ModelBounds(*model), &placement)) {
        *error = std::string("the model cannot be made to fit the ") +
                 modelcheck::Info(options.slot).name +
                 "'s view: a box must have room for the camera inside it";
        return false;
    }
    for (OutMesh& mesh : model->meshes)
        for (OutVertex& v : mesh.vertices) {
            v.x = v.x * placement.scale + placement.dx;
            v.y = v.y * placement.scale + placement.dy;
            v.z = v.z * placement.scale + placement.dz;
        }

    for (OutMaterial& m : model->materials) {
        if (m.texture >= 0 || White(m.diffuse))
            continue;
        OutTexture colour;
        colour.image = SolidImage(m.diffuse);
        m.texture = int(model->textures.size());
        model->textures.push_back(std::move(colour));
    }
    return true;
}

} // namespace modelconvert
