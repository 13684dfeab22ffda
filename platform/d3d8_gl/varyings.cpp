#include "d3d8_gl/varyings.h"

#include "d3d8_gl/fog_gen.h"

#include <d3d8types.h>

#include <vector>

namespace platform {
namespace d3d8_gl {

namespace {

const char kChannels[] = "xyzw";

// One component of a value: where the vertex program has it, where the fragment program
// wants it.
struct Component {
    std::string value; // vDiffuse, vTex0, ...
    int channel;
};

bool ReadsSpecularArgument(const FfpKey& key) {
    for (int stage = 0; stage < 8 && key.stages[stage].colorOp != 0; ++stage) {
        const StageKey& s = key.stages[stage];
        for (int i = 0; i < 3; ++i)
            if ((s.colorArg[i] & D3DTA_SELECTMASK) == D3DTA_SPECULAR ||
                (s.alphaArg[i] & D3DTA_SELECTMASK) == D3DTA_SPECULAR)
                return true;
    }
    return false;
}

// Packs a group of components that share an interpolation into slots vPack<first>...; the
// fragment program's component c of value v reads as slot.channel, recorded in where.
void Pack(const std::vector<Component>& group, const char* qualifier, int& slot, VaryingCode& code,
          std::vector<std::pair<Component, std::string>>& where) {
    for (size_t at = 0; at < group.size(); at += 4) {
        const std::string name = "vPack" + std::to_string(slot++);
        code.vertexDeclarations += std::string(qualifier) + "out vec4 " + name + ";\n";
        code.fragmentDeclarations += std::string(qualifier) + "in vec4 " + name + ";\n";
        std::string stored = "    " + name + " = vec4(";
        for (size_t i = 0; i < 4; ++i) {
            if (at + i < group.size()) {
                const Component& c = group[at + i];
                stored += c.value + "." + kChannels[c.channel];
                where.push_back({c, name + "." + kChannels[i]});
            } else {
                stored += "0.0";
            }
            stored += i < 3 ? ", " : ");\n";
        }
        code.vertexStores += stored;
    }
}

} // namespace

VaryingCode PlanVaryings(const FfpKey& key) {
    VaryingCode code;
    const bool hasDiffuse = (key.fvf & D3DFVF_DIFFUSE) != 0;
    const bool hasSpecular = (key.fvf & D3DFVF_SPECULAR) != 0;

    // Values the same at every vertex, as the vertex program computes them.
    std::string constant[2][4]; // [diffuse, specular][channel]; empty: interpolated
    if (key.lighting && key.diffuseSource == static_cast<uint8_t>(ColorSource::kMaterial))
        constant[0][3] = "clamp(uMaterialDiffuse.a, 0.0, 1.0)";
    if (!key.lighting && !hasDiffuse)
        for (std::string& channel : constant[0])
            channel = "1.0";
    if (key.lighting)
        constant[1][3] = "0.0";
    if (!key.lighting && !hasSpecular)
        for (std::string& channel : constant[1])
            channel = "0.0";
    const bool specularRead = key.specular || ReadsSpecularArgument(key);

    std::vector<Component> colours, coordinates;
    for (int channel = 0; channel < 4; ++channel)
        if (constant[0][channel].empty())
            colours.push_back({"vDiffuse", channel});
    if (specularRead)
        for (int channel = 0; channel < 4; ++channel)
            if (constant[1][channel].empty())
                colours.push_back({"vSpecular", channel});
    std::vector<int> textured;
    for (int stage = 0; stage < 8 && key.stages[stage].colorOp != 0; ++stage) {
        const StageKey& s = key.stages[stage];
        if (!s.hasTexture)
            continue;
        textured.push_back(stage);
        const std::string value = "vTex" + std::to_string(stage);
        coordinates.push_back({value, 0});
        coordinates.push_back({value, 1});
        if (s.projected && s.transformCount > 1)
            coordinates.push_back({value, 3});
    }
    // The fog factor interpolates across the primitive under either shading.
    if (FogPerVertex(key))
        coordinates.push_back({"vFog", 0});

    // Flat shading holds the colours of a primitive's first vertex, never its coordinates.
    std::vector<std::pair<Component, std::string>> where;
    int slot = 0;
    if (key.flat) {
        Pack(colours, "flat ", slot, code, where);
        Pack(coordinates, "", slot, code, where);
    } else {
        colours.insert(colours.end(), coordinates.begin(), coordinates.end());
        Pack(colours, "", slot, code, where);
    }

    std::vector<std::string> values = {"vDiffuse", "vSpecular"};
    for (int stage : textured)
        values.push_back("vTex" + std::to_string(stage));
    if (FogPerVertex(key))
        values.push_back("vFog");
    for (size_t v = 0; v < values.size(); ++v) {
        const std::string& value = values[v];
        code.vertexLocals += "    vec4 " + value + ";\n";
        std::string load = "    vec4 " + value + " = vec4(";
        for (int channel = 0; channel < 4; ++channel) {
            std::string part;
            for (const auto& entry : where)
                if (entry.first.value == value && entry.first.channel == channel)
                    part = entry.second;
            if (part.empty() && v < 2)
                part = constant[v][channel];
            if (part.empty()) // never read: vSpecular unused, a coordinate's z, ...
                part = channel == 3 ? "1.0" : "0.0";
            load += part + (channel < 3 ? ", " : ");\n");
        }
        code.fragmentLoads += load;
    }
    return code;
}

} // namespace d3d8_gl
} // namespace platform
