// Prints the fixed-function programs the device generates on the OpenGL ES profile for a table
// of keys that reaches every branch of the generator, as a JSON array of {name, vertex,
// fragment}, for a WebGL 2 page to compile and link. Usage: glsl_es_dump > shaders.json
#include "d3d8_gl/ffp_key.h"
#include "d3d8_gl/shader_gen.h"

#include <d3d8types.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using platform::d3d8_gl::FfpKey;
using platform::d3d8_gl::StageKey;

namespace {

std::string Json(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

StageKey Stage(DWORD colorOp, DWORD arg1, DWORD arg2, bool texture) {
    StageKey s{};
    s.colorOp = static_cast<uint8_t>(colorOp);
    s.colorArg[0] = D3DTA_CURRENT;
    s.colorArg[1] = static_cast<uint8_t>(arg1);
    s.colorArg[2] = static_cast<uint8_t>(arg2);
    s.alphaOp = static_cast<uint8_t>(colorOp);
    s.alphaArg[0] = D3DTA_CURRENT;
    s.alphaArg[1] = static_cast<uint8_t>(arg1);
    s.alphaArg[2] = static_cast<uint8_t>(arg2);
    s.hasTexture = texture;
    return s;
}

struct Named {
    std::string name;
    FfpKey key;
};

std::vector<Named> Keys() {
    std::vector<Named> keys;
    auto add = [&](const std::string& name, const FfpKey& key) { keys.push_back({name, key}); };
    FfpKey base{};
    base.fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;
    base.stages[0] = Stage(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, true);
    add("untransformed, one textured stage", base);

    FfpKey k = base;
    k.transformed = 1;
    k.fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    k.stages[0] = Stage(D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, false);
    add("pre-transformed, the diffuse colour", k); // the page draws with this one

    for (uint8_t type = D3DLIGHT_POINT; type <= D3DLIGHT_DIRECTIONAL; ++type) {
        k = base;
        k.lighting = 1;
        k.specular = 1;
        k.normalize = 1;
        k.localViewer = type == D3DLIGHT_SPOT;
        k.lightCount = 2;
        k.lightType[0] = type;
        k.lightType[1] = D3DLIGHT_DIRECTIONAL;
        k.diffuseSource = 1;
        k.specularSource = 2;
        add("lit by light type " + std::to_string(type), k);
    }
    k = base;
    k.lighting = 1;
    k.lightCount = 8;
    for (int i = 0; i < 8; ++i)
        k.lightType[i] = static_cast<uint8_t>(1 + i % 3);
    add("eight lights, material colours", k);

    k = base;
    k.flat = 1;
    k.alphaFunc = D3DCMP_GREATEREQUAL;
    add("flat, alpha test", k);

    for (DWORD op = D3DTOP_SELECTARG1; op <= D3DTOP_LERP; ++op) {
        if (op == D3DTOP_PREMODULATE || op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE)
            continue;
        k = base;
        k.stages[0] =
            Stage(op, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, true);
        k.stages[1] = Stage(op, D3DTA_TFACTOR, D3DTA_SPECULAR, false);
        k.stages[1].resultTemp = 1;
        k.stages[2] = Stage(D3DTOP_ADD, D3DTA_TEMP, D3DTA_CURRENT, false);
        add("stage operation " + std::to_string(op), k);
    }

    for (uint8_t gen = 0; gen <= 3; ++gen) {
        k = base;
        k.stages[0].coordGen = gen;
        k.stages[0].transformCount = 3;
        k.stages[0].projected = 1;
        k.stages[1] = Stage(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, true);
        k.stages[1].coordSet = 1;
        k.stages[1].transformCount = 2;
        add("coordinates generated as " + std::to_string(gen) + ", projected", k);
    }

    k = base;
    for (int stage = 0; stage < 8; ++stage) {
        k.stages[stage] = Stage(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, true);
        k.stages[stage].coordSet = static_cast<uint8_t>(stage % 2);
    }
    add("eight textured stages", k);
    return keys;
}

} // namespace

int main() {
    setenv("QUORVANE_GL_PROFILE", "es3", 1); // before the profile is first read
    const std::vector<Named> keys = Keys();
    std::printf("[\n");
    for (size_t i = 0; i < keys.size(); ++i)
        std::printf("{\"name\": %s, \"vertex\": %s, \"fragment\": %s}%s\n",
                    Json(keys[i].name).c_str(),
                    Json(platform::d3d8_gl::GenerateVertexShader(keys[i].key)).c_str(),
                    Json(platform::d3d8_gl::GenerateFragmentShader(keys[i].key)).c_str(),
                    i + 1 < keys.size() ? "," : "");
    std::printf("]\n");
    return 0;
}
