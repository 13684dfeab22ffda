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
};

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
    default:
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
