#include "d3d8_gl/shader_gen.h"

#include "d3d8_gl/contract.h"
#include "d3d8_gl/ffp_uniforms.h"
#include "d3d8_gl/fog_gen.h"
#include "d3d8_gl/gl_profile.h"
#include "d3d8_gl/glsl_profile.h"
#include "d3d8_gl/varyings.h"

#include <d3d8types.h>

namespace platform {
namespace d3d8_gl {

const char* const kFfpUniformBlockGlsl = R"(
struct Light {
    vec4 diffuse; vec4 specular; vec4 ambient;
    vec4 position; vec4 direction; vec4 attenuation; vec4 spot;
};
layout(std140) uniform Ffp {
    mat4 uWorldView;
    mat4 uProjection;
    mat4 uNormalMatrix;
    mat4 uTexture[8];
    vec4 uMaterialDiffuse;
    vec4 uMaterialAmbient;
    vec4 uMaterialSpecular;
    vec4 uMaterialEmissive;
    vec4 uGlobalAmbient;
    vec4 uTextureFactor;
    vec4 uViewport;
    vec2 uPixelOffset;
    float uMaterialPower;
    float uAlphaReference;
    vec4 uTarget;
    vec4 uFogColor;
    vec4 uFog;
    vec4 uFogDepth;
    Light uLights[8];
};
)";

namespace {

int ActiveStages(const FfpKey& key) {
    int count = 0;
    while (count < 8 && key.stages[count].colorOp != 0)
        ++count;
    return count;
}

std::string Str(int value) {
    return std::to_string(value);
}

const char* SourceExpression(uint8_t source, const char* material) {
    switch (static_cast<ColorSource>(source)) {
    case ColorSource::kDiffuse:
        return "aDiffuse";
    case ColorSource::kSpecular:
        return "aSpecular";
    default:
        return material;
    }
}

// One light's contribution, accumulated into amb, dif and spe. Straight-line code: every
// condition is a selection, so that a vertex program over many vertices at once runs no masked
// branches; what a light adds where a condition fails is exactly nothing, as with a branch.
std::string LightCode(const FfpKey& key, int slot) {
    const std::string light = "uLights[" + Str(slot) + "]";
    std::string code = "    {\n";
    const int type = key.lightType[slot];
    if (type == D3DLIGHT_DIRECTIONAL) {
        code += "        vec3 L = -" + light + ".direction.xyz;\n        float att = 1.0;\n";
    } else {
        code += "        vec3 toLight = " + light + ".position.xyz - eye;\n";
        code += "        float d = length(toLight);\n";
        code += "        bool inRange = d <= " + light + ".position.w;\n";
        code += "        vec3 L = inRange && d > 0.0 ? toLight / d : vec3(0.0, 0.0, 1.0);\n";
        code += "        vec3 k = " + light + ".attenuation.xyz;\n";
        code += "        float denom = k.x + k.y * d + k.z * d * d;\n";
        code += "        float att = denom > 0.0 ? 1.0 / denom : 1.0;\n";
        if (type == D3DLIGHT_SPOT) {
            code += "        float rho = dot(-L, " + light + ".direction.xyz);\n";
            code += "        vec3 s = " + light + ".spot.xyz;\n";
            code += "        float cone = pow(clamp((rho - s.y) / max(s.x - s.y, 1e-6), 0.0, 1.0), "
                    "s.z);\n";
            code += "        att = rho <= s.y ? 0.0 : rho <= s.x ? att * cone : att;\n";
        }
        code += "        att = inRange ? att : 0.0;\n";
    }
    code += "        amb += " + light + ".ambient.rgb * att;\n";
    code += "        float NdotL = dot(N, L);\n";
    code += "        bool lit = NdotL > 0.0 && att > 0.0;\n";
    code += "        dif = lit ? dif + " + light + ".diffuse.rgb * (NdotL * att) : dif;\n";
    if (key.specular) {
        code += "        vec3 H = normalize(V + L);\n";
        code += "        float NdotH = dot(N, H);\n";
        code += "        spe = lit && NdotH > 0.0 ? spe + " + light +
                ".specular.rgb * (att * (power == 0.0 ? 1.0 : pow(NdotH, power))) : spe;\n";
    }
    code += "    }\n";
    return code;
}

// The vertex's coordinate set as a 4-vector: a 1 after the last given component, so that
// the row after the used ones of a texture transform acts as its translation.
std::string PaddedTexCoord(uint32_t fvf, int set) {
    const std::string attribute = "aTexCoord" + Str(set);
    switch (TexCoordFloats(fvf, UINT(set))) {
    case 1:
        return "vec4(" + attribute + ".x, 1.0, 0.0, 0.0)";
    case 3:
        return "vec4(" + attribute + ".xyz, 1.0)";
    case 4:
        return attribute;
    default:
        return "vec4(" + attribute + ".xy, 1.0, 0.0)";
    }
}

} // namespace

std::string GenerateVertexShader(const FfpKey& key) {
    const uint32_t fvf = key.fvf;
    const int texCount = int(TexCoordCount(fvf));
    const int stages = ActiveStages(key);
    const bool hasNormal = (fvf & D3DFVF_NORMAL) != 0;
    const bool hasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
    const bool hasSpecular = (fvf & D3DFVF_SPECULAR) != 0;
    const VaryingCode varyings = PlanVaryings(key);

    std::string s = ActiveGlProfile().glsl;
    s += kFfpUniformBlockGlsl;
    s += "layout(location = 0) in vec4 aPosition;\n";
    if (hasNormal)
        s += "layout(location = 1) in vec3 aNormal;\n";
    if (hasDiffuse)
        s += ColourInputGlsl("aDiffuse", kAttribDiffuse);
    if (hasSpecular)
        s += ColourInputGlsl("aSpecular", kAttribSpecular);
    for (int set = 0; set < texCount; ++set)
        s += "layout(location = " + Str(kAttribTexCoord0 + set) + ") in vec4 aTexCoord" + Str(set) +
             ";\n";
    s += varyings.vertexDeclarations;
    s += "void main() {\n";
    s += VertexPreludeGlsl(hasDiffuse, hasSpecular);
    s += varyings.vertexLocals;
    if (key.transformed) {
        s += "    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n";
        s += "    vec2 ndc = vec2((aPosition.x + 0.5 - uViewport.x) / uViewport.z * 2.0 - 1.0,\n";
        s += "                    1.0 - (aPosition.y + 0.5 - uTarget.y - uViewport.y) / "
             "uViewport.w * "
             "2.0);\n";
        s += "    gl_Position = vec4(ndc.x * w, uTarget.x * ndc.y * w, (aPosition.z * 2.0 - 1.0) * "
             "w, "
             "w);\n";
        s += "    vec3 eye = vec3(0.0);\n    vec3 N = vec3(0.0);\n";
    } else {
        s += "    vec4 eye4 = uWorldView * vec4(aPosition.xyz, 1.0);\n";
        s += "    vec3 eye = eye4.xyz;\n";
        s += "    vec4 clip = uProjection * eye4;\n";
        s += "    clip.xy += uPixelOffset * clip.w;\n";
        s += "    clip.z = clip.z * 2.0 - clip.w;\n";
        s += "    clip.y *= uTarget.x;\n";
        s += "    gl_Position = clip;\n";
        if (hasNormal) {
            s += "    vec3 N = mat3(uNormalMatrix) * aNormal;\n";
            if (key.normalize)
                s += "    N = dot(N, N) > 0.0 ? normalize(N) : N;\n";
        } else {
            s += "    vec3 N = vec3(0.0);\n";
        }
    }

    if (key.lighting) {
        s += std::string("    vec4 md = ") +
             SourceExpression(key.diffuseSource, "uMaterialDiffuse") + ";\n";
        s += std::string("    vec4 ma = ") +
             SourceExpression(key.ambientSource, "uMaterialAmbient") + ";\n";
        s += std::string("    vec4 ms = ") +
             SourceExpression(key.specularSource, "uMaterialSpecular") + ";\n";
        s += std::string("    vec4 me = ") +
             SourceExpression(key.emissiveSource, "uMaterialEmissive") + ";\n";
        s += "    float power = uMaterialPower;\n";
        s += key.localViewer
                 ? "    vec3 V = dot(eye, eye) > 0.0 ? normalize(-eye) : vec3(0.0, 0.0, "
                   "-1.0);\n"
                 : "    vec3 V = vec3(0.0, 0.0, -1.0);\n";
        s += "    vec3 amb = vec3(0.0);\n    vec3 dif = vec3(0.0);\n    vec3 spe = vec3(0.0);\n";
        for (int slot = 0; slot < key.lightCount; ++slot)
            s += LightCode(key, slot);
        s += "    vDiffuse = vec4(clamp(me.rgb + ma.rgb * (uGlobalAmbient.rgb + amb) + md.rgb * "
             "dif, 0.0, 1.0), clamp(md.a, 0.0, 1.0));\n";
        s += "    vSpecular = vec4(clamp(ms.rgb * spe, 0.0, 1.0), 0.0);\n";
    } else {
        s += hasDiffuse ? "    vDiffuse = aDiffuse;\n" : "    vDiffuse = vec4(1.0);\n";
        s += hasSpecular ? "    vSpecular = aSpecular;\n" : "    vSpecular = vec4(0.0);\n";
    }
    s += FogVertexCode(key);

    for (int stage = 0; stage < stages; ++stage) {
        const StageKey& st = key.stages[stage];
        if (!st.hasTexture)
            continue;
        const std::string out = "vTex" + Str(stage);
        std::string source;
        switch (static_cast<TexGen>(st.coordGen)) {
        case TexGen::kNormal:
            source = "vec4(N, 1.0)";
            break;
        case TexGen::kPosition:
            source = "vec4(eye, 1.0)";
            break;
        case TexGen::kReflection:
            s += "    vec3 I" + Str(stage) +
                 " = dot(eye, eye) > 0.0 ? normalize(eye) : vec3(0.0, 0.0, 1.0);\n";
            source = "vec4(reflect(I" + Str(stage) + ", N), 1.0)";
            break;
        default:
            // Into a transform the set goes padded; sampled as it is, it reads as Direct3D
            // expands a vertex element, (u, 0, 0, 1) for a single coordinate.
            if (st.coordSet >= texCount)
                source = "vec4(0.0)";
            else if (st.transformCount > 0)
                source = PaddedTexCoord(fvf, st.coordSet);
            else if (TexCoordFloats(fvf, UINT(st.coordSet)) == 1)
                source = "vec4(aTexCoord" + Str(st.coordSet) + ".x, 0.0, 0.0, 1.0)";
            else
                source = PaddedTexCoord(fvf, st.coordSet);
            break;
        }
        if (st.transformCount > 0) {
            s += "    vec4 t" + Str(stage) + " = uTexture[" + Str(stage) + "] * " + source + ";\n";
            const int count = st.transformCount;
            if (st.projected && count > 1) {
                const char* last = count == 2 ? "y" : count == 3 ? "z" : "w";
                // The divide is left to each fragment, as projective texturing does: the
                // three values interpolate across the primitive and are divided per pixel.
                s += "    " + out + " = vec4(t" + Str(stage) + ".xy, 0.0, t" + Str(stage) + "." +
                     last + ");\n";
            } else if (count == 1) {
                s += "    " + out + " = vec4(t" + Str(stage) + ".x, 0.0, 0.0, 1.0);\n";
            } else {
                s += "    " + out + " = t" + Str(stage) + ";\n";
            }
        } else {
            s += "    " + out + " = " + source + ";\n";
        }
    }
    s += varyings.vertexStores;
    s += "}\n";
    return s;
}

namespace {

// An argument as a vec4. Replicated alpha fills every channel on the alpha side too, where only
// DOTPRODUCT3 reads the other channels: its dot product then takes the alpha three times.
std::string Argument(uint8_t arg, int stage) {
    std::string base;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        base = "vDiffuse";
        break;
    case D3DTA_TEXTURE:
        base = "tex" + Str(stage);
        break;
    case D3DTA_TFACTOR:
        base = "uTextureFactor";
        break;
    case D3DTA_SPECULAR:
        base = "vSpecular";
        break;
    case D3DTA_TEMP:
        base = "temp";
        break;
    default:
        base = "current";
        break;
    }
    if (arg & D3DTA_ALPHAREPLICATE)
        base = "vec4(" + base + ".a)";
    if (arg & D3DTA_COMPLEMENT)
        base = "(vec4(1.0) - " + base + ")";
    return base;
}

// The operation on vec4 arguments a0, a1, a2; the caller keeps .rgb or .a.
std::string Operation(uint8_t op, int stage) {
    const std::string tex = "tex" + Str(stage);
    switch (op) {
    case D3DTOP_SELECTARG1:
        return "a1";
    case D3DTOP_SELECTARG2:
        return "a2";
    case D3DTOP_MODULATE:
        return "a1 * a2";
    case D3DTOP_MODULATE2X:
        return "a1 * a2 * 2.0";
    case D3DTOP_MODULATE4X:
        return "a1 * a2 * 4.0";
    case D3DTOP_ADD:
        return "a1 + a2";
    case D3DTOP_ADDSIGNED:
        return "a1 + a2 - vec4(0.5)";
    case D3DTOP_ADDSIGNED2X:
        return "(a1 + a2 - vec4(0.5)) * 2.0";
    case D3DTOP_SUBTRACT:
        return "a1 - a2";
    case D3DTOP_ADDSMOOTH:
        return "a1 + a2 - a1 * a2";
    case D3DTOP_BLENDDIFFUSEALPHA:
        return "mix(a2, a1, vDiffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(a2, a1, " + tex + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(a2, a1, uTextureFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return "a1 + a2 * (1.0 - " + tex + ".a)";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(a2, a1, current.a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        return "vec4(a1.rgb + a1.a * a2.rgb, a1.a)";
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return "vec4(a1.rgb * a2.rgb + vec3(a1.a), a1.a)";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return "vec4((1.0 - a1.a) * a2.rgb + a1.rgb, a1.a)";
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return "vec4((vec3(1.0) - a1.rgb) * a2.rgb + vec3(a1.a), a1.a)";
    case D3DTOP_DOTPRODUCT3:
        return "vec4(clamp(dot((a1.rgb - 0.5) * 2.0, (a2.rgb - 0.5) * 2.0), 0.0, 1.0))";
    case D3DTOP_MULTIPLYADD:
        return "a0 + a1 * a2";
    case D3DTOP_LERP:
        return "mix(a2, a1, a0)";
    default: // premodulate and bump mapping are not emulated: the stage passes its input on
        return "current";
    }
}

bool NamesTexture(uint8_t arg) {
    return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}

// Whether the operation reads its stage's texture: through an argument it uses, or as the
// implied weight of the texture-alpha blends.
bool ReadsTexture(uint8_t op, const uint8_t args[3]) {
    switch (op) {
    case D3DTOP_DISABLE:
        return false;
    case D3DTOP_SELECTARG1:
        return NamesTexture(args[1]);
    case D3DTOP_SELECTARG2:
        return NamesTexture(args[2]);
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return true;
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP:
        return NamesTexture(args[0]) || NamesTexture(args[1]) || NamesTexture(args[2]);
    default:
        return NamesTexture(args[1]) || NamesTexture(args[2]);
    }
}

std::string CompareExpression(uint8_t function) {
    switch (function) {
    case D3DCMP_NEVER:
        return "false";
    case D3DCMP_LESS:
        return "alpha8 < uAlphaReference";
    case D3DCMP_EQUAL:
        return "alpha8 == uAlphaReference";
    case D3DCMP_LESSEQUAL:
        return "alpha8 <= uAlphaReference";
    case D3DCMP_GREATER:
        return "alpha8 > uAlphaReference";
    case D3DCMP_NOTEQUAL:
        return "alpha8 != uAlphaReference";
    case D3DCMP_GREATEREQUAL:
        return "alpha8 >= uAlphaReference";
    default:
        return "true";
    }
}

} // namespace

std::string GenerateFragmentShader(const FfpKey& key) {
    const int stages = ActiveStages(key);
    const VaryingCode varyings = PlanVaryings(key);
    std::string s = ActiveGlProfile().glsl;
    s += kFfpUniformBlockGlsl;
    s += varyings.fragmentDeclarations;
    for (int stage = 0; stage < stages; ++stage)
        if (key.stages[stage].hasTexture)
            s += "uniform sampler2D uSampler" + Str(stage) + ";\n";
    s += "out vec4 fragColor;\n";
    s += "void main() {\n";
    s += varyings.fragmentLoads;
    s += "    vec4 current = vDiffuse;\n    vec4 temp = vec4(0.0);\n";
    s += "    vec4 a0, a1, a2, r;\n";
    // Every render target is fixed-point, and writing to one clamps each channel to [0, 1]
    // (blend factors and sources included): a clamp whose value goes straight to the target
    // changes no pixel and costs every fragment. The last stage's result reaches it as it is
    // unless the specular sum or fog follows; the alpha test reads the alpha before that.
    const bool specularSum = key.specular && (key.lighting || (key.fvf & D3DFVF_SPECULAR));
    const std::string fog = FogFragmentCode(key);
    const bool lastReachesTarget = !specularSum && fog.empty();
    for (int stage = 0; stage < stages; ++stage) {
        const StageKey& st = key.stages[stage];
        const std::string n = Str(stage);
        const std::string target = st.resultTemp ? "temp" : "current";
        s += "    // stage " + n + "\n";
        // The colour or alpha operation of a stage without a texture that reads the texture
        // passes the current value on, as the stage's default arguments do with none set.
        const bool colorPasses = !st.hasTexture && ReadsTexture(st.colorOp, st.colorArg);
        const bool alphaPasses = !st.hasTexture && ReadsTexture(st.alphaOp, st.alphaArg);
        if (st.hasTexture && st.projected && st.transformCount > 1)
            s += "    vec4 tex" + n + " = texture(uSampler" + n + ", vTex" + n + ".xy / vTex" + n +
                 ".w);\n";
        else if (st.hasTexture)
            s += "    vec4 tex" + n + " = texture(uSampler" + n + ", vTex" + n + ".xy);\n";
        else
            s += "    vec4 tex" + n + " = vec4(1.0);\n";
        s += "    vec3 color" + n + " = current.rgb;\n    float alpha" + n + " = current.a;\n";
        if (!colorPasses) {
            s += "    a0 = " + Argument(st.colorArg[0], stage) + ";\n";
            s += "    a1 = " + Argument(st.colorArg[1], stage) + ";\n";
            s += "    a2 = " + Argument(st.colorArg[2], stage) + ";\n";
            s += "    r = " + Operation(st.colorOp, stage) + ";\n";
            s += "    color" + n + " = r.rgb;\n";
        }
        // DOTPRODUCT3 as the colour operation puts its result in every channel, alpha too.
        if (st.colorOp == D3DTOP_DOTPRODUCT3) {
            if (!colorPasses)
                s += "    alpha" + n + " = r.a;\n";
        } else if (st.alphaOp != D3DTOP_DISABLE && !alphaPasses) {
            s += "    a0 = " + Argument(st.alphaArg[0], stage) + ";\n";
            s += "    a1 = " + Argument(st.alphaArg[1], stage) + ";\n";
            s += "    a2 = " + Argument(st.alphaArg[2], stage) + ";\n";
            s += "    r = " + Operation(st.alphaOp, stage) + ";\n";
            s += "    alpha" + n + " = r.a;\n";
        }
        const std::string value = "vec4(color" + n + ", alpha" + n + ")";
        if (stage == stages - 1 && !st.resultTemp && lastReachesTarget)
            s += "    current = " + value + ";\n" +
                 (key.alphaFunc != 0 ? "    current.a = clamp(current.a, 0.0, 1.0);\n" : "");
        else
            s += "    " + target + " = clamp(" + value + ", 0.0, 1.0);\n";
    }
    // The specular sum goes to the fog blend as it is; the target clamps the colour after it.
    if (specularSum)
        s += "    current.rgb += vSpecular.rgb;\n";
    s += fog;
    if (key.alphaFunc != 0) {
        s += "    float alpha8 = floor(current.a * 255.0 + 0.5);\n";
        s += "    if (!(" + CompareExpression(key.alphaFunc) + ")) discard;\n";
    }
    s += "    fragColor = current;\n}\n";
    return s;
}

} // namespace d3d8_gl
} // namespace platform
