#include "d3d8_gl/fog_gen.h"

#include <cstring>

namespace platform {
namespace d3d8_gl {

namespace {

bool IsFormula(DWORD mode) {
    return mode == D3DFOG_EXP || mode == D3DFOG_EXP2 || mode == D3DFOG_LINEAR;
}

float BitsToFloat(DWORD bits) {
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The fog factor of the formula at distance `d`: 1 leaves the colour, 0 is all fog.
std::string Formula(uint8_t mode, const std::string& d) {
    switch (mode) {
    case D3DFOG_EXP:
        return "exp(-uFog.z * " + d + ")";
    case D3DFOG_EXP2:
        return "exp(-(uFog.z * " + d + ") * (uFog.z * " + d + "))";
    default: // linear: (end - d) / (end - start)
        return "(uFog.y - " + d + ") / (uFog.y - uFog.x)";
    }
}

} // namespace

void BuildFogKey(const DWORD* render, bool transformed, FfpKey& key) {
    key.fogSource = static_cast<uint8_t>(FogSource::kNone);
    key.fogMode = 0;
    key.fogRange = 0;
    if (!render[D3DRS_FOGENABLE])
        return;
    const DWORD table = render[D3DRS_FOGTABLEMODE];
    const DWORD vertex = render[D3DRS_FOGVERTEXMODE];
    if (IsFormula(table)) {
        // Pixel fog takes precedence over vertex fog.
        key.fogSource = static_cast<uint8_t>(FogSource::kTable);
        key.fogMode = static_cast<uint8_t>(table);
    } else if (!transformed && IsFormula(vertex)) {
        key.fogSource = static_cast<uint8_t>(FogSource::kVertex);
        key.fogMode = static_cast<uint8_t>(vertex);
        key.fogRange = render[D3DRS_RANGEFOGENABLE] ? 1 : 0;
    } else {
        // Vertices the application transformed (or fogged) itself carry the factor in the
        // alpha of their specular colour.
        key.fogSource = static_cast<uint8_t>(FogSource::kSpecularAlpha);
    }
}

void FillFogUniforms(const DWORD* render, const D3DMATRIX& projection, const D3DVIEWPORT8& viewport,
                     FfpUniforms& u) {
    const DWORD color = render[D3DRS_FOGCOLOR];
    u.fogColor[0] = ((color >> 16) & 0xFF) / 255.0f;
    u.fogColor[1] = ((color >> 8) & 0xFF) / 255.0f;
    u.fogColor[2] = (color & 0xFF) / 255.0f;
    u.fogColor[3] = 1.0f;
    u.fog[0] = BitsToFloat(render[D3DRS_FOGSTART]);
    u.fog[1] = BitsToFloat(render[D3DRS_FOGEND]);
    u.fog[2] = BitsToFloat(render[D3DRS_FOGDENSITY]);
    const bool affine = projection._14 == 0.0f && projection._24 == 0.0f &&
                        projection._34 == 0.0f && projection._44 == 1.0f;
    u.fog[3] = affine ? 0.0f : 1.0f;
    const float range = viewport.MaxZ - viewport.MinZ;
    u.fogDepth[0] = viewport.MinZ;
    u.fogDepth[1] = range > 0.0f ? 1.0f / range : 0.0f;
    u.fogDepth[2] = u.fogDepth[3] = 0.0f;
}

bool FogPerVertex(const FfpKey& key) {
    const FogSource source = static_cast<FogSource>(key.fogSource);
    return source == FogSource::kVertex || source == FogSource::kSpecularAlpha;
}

std::string FogVertexCode(const FfpKey& key) {
    switch (static_cast<FogSource>(key.fogSource)) {
    case FogSource::kVertex: {
        const std::string d = key.fogRange ? "length(eye)" : "abs(eye.z)";
        return "    vFog = vec4(" + Formula(key.fogMode, d) + ", 0.0, 0.0, 0.0);\n";
    }
    case FogSource::kSpecularAlpha:
        // Lit or not, the factor is the alpha the vertex brings; a vertex without a specular
        // colour has 0 there, as its colour channels read.
        return (key.fvf & D3DFVF_SPECULAR) ? "    vFog = vec4(aSpecular.a, 0.0, 0.0, 0.0);\n"
                                           : "    vFog = vec4(0.0);\n";
    default:
        return "";
    }
}

std::string FogFragmentCode(const FfpKey& key) {
    std::string factor;
    switch (static_cast<FogSource>(key.fogSource)) {
    case FogSource::kVertex:
    case FogSource::kSpecularAlpha:
        factor = "vFog.x";
        break;
    case FogSource::kTable:
        // Eye depth is the reciprocal of the interpolated 1/w; z is the depth-buffer value
        // taken back through the viewport's depth range.
        factor = Formula(key.fogMode, "fogDepth");
        break;
    default:
        return "";
    }
    std::string code;
    if (static_cast<FogSource>(key.fogSource) == FogSource::kTable)
        code +=
            "    float fogDepth = uFog.w > 0.5 ? 1.0 / gl_FragCoord.w\n"
            "                                  : (gl_FragCoord.z - uFogDepth.x) * uFogDepth.y;\n";
    code += "    float fog = clamp(" + factor + ", 0.0, 1.0);\n";
    code += "    current.rgb = mix(uFogColor.rgb, current.rgb, fog);\n";
    return code;
}

} // namespace d3d8_gl
} // namespace platform
