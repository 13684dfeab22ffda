// Variants of a scene with features taken out, to find what a disagreement needs: variant k
// (1..kFeatures) takes out feature k alone, variant kFeatures + k takes out all but feature k.
#include "scene.h"

namespace differential {

namespace {

const char* const kFeatureNames[] = {
    "specular",
    "lighting",
    "lights past the first",
    "material power 0",
    "local viewer",
    "unnormalised normals",
    "vertex colour",
    "stages past the first",
    "stage arithmetic",
    "textures",
    "argument modifiers",
    "temporary result",
    "coordinate generation and transforms",
    "filtering",
    "addressing",
    "blending",
    "alpha test",
    "depth test",
    "colour write mask and blend op",
    "fill and shade modes",
    "culling",
    "viewport",
    "clears",
    "draws past the first",
    "ambient and emissive",
    "stage 0 colour",
    "stage 1 colour",
    "stage 2 colour",
    "stage 3 colour",
    "stage 4 colour",
    "stage 5 colour",
    "stage 6 colour",
    "stage 7 colour",
    "stage 0 alpha",
    "stage 1 alpha",
    "stage 2 alpha",
    "stage 3 alpha",
    "stage 4 alpha",
    "stage 5 alpha",
    "stage 6 alpha",
    "stage 7 alpha",
    "dot products",
    "temporary arguments",
    "specular arguments",
    "alpha replication",
    "complements",
    "texture factor arguments",
    "fog",
};

// Rewrites every argument of every stage.
template <typename Rewrite> void EachArgument(Scene& s, Rewrite rewrite) {
    for (int stage = 0; stage < kStages; ++stage)
        for (D3DTEXTURESTAGESTATETYPE type : {D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                              D3DTSS_ALPHAARG0, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2})
            s.stage[stage][type] = rewrite(s.stage[stage][type]);
}

DWORD Select(DWORD arg, DWORD from, DWORD to) {
    return (arg & D3DTA_SELECTMASK) == from ? (arg & ~D3DTA_SELECTMASK) | to : arg;
}

// An enabled operation of the stage made to pass the current value on.
void PassCurrentOn(Scene& s, int stage, D3DTEXTURESTAGESTATETYPE op,
                   D3DTEXTURESTAGESTATETYPE arg1) {
    if (s.stage[stage][op] == D3DTOP_DISABLE)
        return;
    s.stage[stage][op] = D3DTOP_SELECTARG1;
    s.stage[stage][arg1] = D3DTA_CURRENT;
}

void TakeOut(Scene& s, int feature) {
    DWORD* r = s.render;
    switch (feature) {
    case 1:
        r[D3DRS_SPECULARENABLE] = FALSE;
        break;
    case 2:
        r[D3DRS_LIGHTING] = FALSE;
        break;
    case 3:
        for (int i = 1; i < kLights; ++i)
            s.lightEnabled[i] = false;
        break;
    case 4:
        if (s.material.Power == 0.0f)
            s.material.Power = 10.0f;
        break;
    case 5:
        r[D3DRS_LOCALVIEWER] = FALSE;
        break;
    case 6:
        r[D3DRS_NORMALIZENORMALS] = TRUE;
        break;
    case 7:
        r[D3DRS_COLORVERTEX] = FALSE;
        break;
    case 8:
        for (int stage = 1; stage < kStages; ++stage) {
            s.stage[stage][D3DTSS_COLOROP] = D3DTOP_DISABLE;
            s.stage[stage][D3DTSS_ALPHAOP] = D3DTOP_DISABLE;
        }
        s.stage[0][D3DTSS_RESULTARG] = D3DTA_CURRENT;
        break;
    case 9:
        for (int stage = 0; stage < kStages; ++stage) {
            DWORD* t = s.stage[stage];
            t[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
            t[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
            t[D3DTSS_COLORARG1] = D3DTA_DIFFUSE;
            t[D3DTSS_ALPHAARG1] = D3DTA_DIFFUSE;
            t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        }
        break;
    case 10:
        for (int stage = 0; stage < kStages; ++stage)
            s.stageTexture[stage] = -1;
        break;
    case 11:
        for (int stage = 0; stage < kStages; ++stage)
            for (D3DTEXTURESTAGESTATETYPE type :
                 {D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAARG0,
                  D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2})
                s.stage[stage][type] &= D3DTA_SELECTMASK;
        break;
    case 12:
        for (int stage = 0; stage < kStages; ++stage)
            s.stage[stage][D3DTSS_RESULTARG] = D3DTA_CURRENT;
        break;
    case 13:
        for (int stage = 0; stage < kStages; ++stage) {
            s.stage[stage][D3DTSS_TEXCOORDINDEX] &= 0xFFFF;
            s.stage[stage][D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        }
        break;
    case 14:
        for (int stage = 0; stage < kStages; ++stage) {
            s.stage[stage][D3DTSS_MAGFILTER] = D3DTEXF_POINT;
            s.stage[stage][D3DTSS_MINFILTER] = D3DTEXF_POINT;
            s.stage[stage][D3DTSS_MIPFILTER] = D3DTEXF_NONE;
            s.stage[stage][D3DTSS_MAXMIPLEVEL] = 0;
        }
        break;
    case 15:
        for (int stage = 0; stage < kStages; ++stage) {
            s.stage[stage][D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
            s.stage[stage][D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        }
        break;
    case 16:
        r[D3DRS_ALPHABLENDENABLE] = FALSE;
        break;
    case 17:
        r[D3DRS_ALPHATESTENABLE] = FALSE;
        break;
    case 18:
        r[D3DRS_ZENABLE] = D3DZB_FALSE;
        break;
    case 19:
        r[D3DRS_COLORWRITEENABLE] = 0xF;
        r[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
        break;
    case 20:
        r[D3DRS_FILLMODE] = D3DFILL_SOLID;
        r[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
        break;
    case 21:
        r[D3DRS_CULLMODE] = D3DCULL_NONE;
        break;
    case 22:
        s.viewport =
            D3DVIEWPORT8{0, 0, static_cast<DWORD>(kWidth), static_cast<DWORD>(kHeight), 0.0f, 1.0f};
        break;
    case 23:
        s.clears.clear();
        break;
    case 24:
        s.draws.resize(1);
        break;
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
        PassCurrentOn(s, feature - 26, D3DTSS_COLOROP, D3DTSS_COLORARG1);
        break;
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
        PassCurrentOn(s, feature - 34, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1);
        break;
    case 42:
        for (int stage = 0; stage < kStages; ++stage)
            for (D3DTEXTURESTAGESTATETYPE type : {D3DTSS_COLOROP, D3DTSS_ALPHAOP})
                if (s.stage[stage][type] == D3DTOP_DOTPRODUCT3)
                    s.stage[stage][type] = D3DTOP_MODULATE;
        break;
    case 43:
        EachArgument(s, [](DWORD a) { return Select(a, D3DTA_TEMP, D3DTA_CURRENT); });
        break;
    case 44:
        EachArgument(s, [](DWORD a) { return Select(a, D3DTA_SPECULAR, D3DTA_DIFFUSE); });
        break;
    case 45:
        EachArgument(s, [](DWORD a) { return a & ~static_cast<DWORD>(D3DTA_ALPHAREPLICATE); });
        break;
    case 46:
        EachArgument(s, [](DWORD a) { return a & ~static_cast<DWORD>(D3DTA_COMPLEMENT); });
        break;
    case 47:
        EachArgument(s, [](DWORD a) { return Select(a, D3DTA_TFACTOR, D3DTA_DIFFUSE); });
        break;
    case 48:
        r[D3DRS_FOGENABLE] = FALSE;
        break;
    case 25:
        r[D3DRS_AMBIENT] = 0;
        s.material.Emissive = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f};
        s.material.Ambient = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f};
        for (D3DLIGHT8& light : s.lights)
            light.Ambient = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f};
        r[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
        r[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
        break;
    }
}

} // namespace

const int kFeatures = sizeof(kFeatureNames) / sizeof(kFeatureNames[0]);

const char* FeatureName(int feature) {
    return feature >= 1 && feature <= kFeatures ? kFeatureNames[feature - 1] : "?";
}

Scene VariantScene(const Scene& base, int variant) {
    Scene s = base;
    if (variant >= 1 && variant <= kFeatures) {
        TakeOut(s, variant);
    } else if (variant > kFeatures && variant <= 2 * kFeatures) {
        for (int feature = 1; feature <= kFeatures; ++feature)
            if (feature != variant - kFeatures)
                TakeOut(s, feature);
    }
    return s;
}

} // namespace differential
