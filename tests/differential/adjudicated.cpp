#include "adjudicated.h"

namespace differential {

namespace {

bool Names(DWORD argument, DWORD what) {
    return (argument & D3DTA_SELECTMASK) == what;
}

// Whether the operation reads an argument naming `what` (including the texture alpha of the
// texture-alpha blends).
bool OperationReads(DWORD op, const DWORD args[3], DWORD what) {
    switch (op) {
    case D3DTOP_DISABLE:
        return false;
    case D3DTOP_SELECTARG1:
        return Names(args[1], what);
    case D3DTOP_SELECTARG2:
        return Names(args[2], what);
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return what == D3DTA_TEXTURE || Names(args[1], what) || Names(args[2], what);
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP:
        return Names(args[0], what) || Names(args[1], what) || Names(args[2], what);
    default:
        return Names(args[1], what) || Names(args[2], what);
    }
}

bool StageReads(const Scene& s, int stage, DWORD what) {
    const DWORD* t = s.stage[stage];
    const DWORD color[3] = {t[D3DTSS_COLORARG0], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2]};
    const DWORD alpha[3] = {t[D3DTSS_ALPHAARG0], t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2]};
    return OperationReads(t[D3DTSS_COLOROP], color, what) ||
           OperationReads(t[D3DTSS_ALPHAOP], alpha, what);
}

bool ReadsUnboundTexture(const Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage)
        if (!s.hasTexture(stage) && StageReads(s, stage, D3DTA_TEXTURE))
            return true;
    return false;
}

// A 1x1 opaque white texture on each stage that reads its texture without one: the same
// drawing, by the documented rule.
void BindWhiteTextures(Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage) {
        if (s.hasTexture(stage) || !StageReads(s, stage, D3DTA_TEXTURE))
            continue;
        TextureDesc white = {
            D3DFMT_A8R8G8B8, 1, 1, 1, 1, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};
        s.stageTexture[stage] = static_cast<int>(s.textures.size());
        s.textures.push_back(white);
        s.stage[stage][D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        s.stage[stage][D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    }
}

bool BlendsAlphaByFactor(const Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage)
        if (s.stage[stage][D3DTSS_ALPHAOP] == D3DTOP_BLENDFACTORALPHA)
            return true;
    return false;
}

// BLENDFACTORALPHA is LERP with the texture factor's alpha as its weight, by definition.
void LerpByFactorAlpha(Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage) {
        DWORD* t = s.stage[stage];
        if (t[D3DTSS_ALPHAOP] != D3DTOP_BLENDFACTORALPHA)
            continue;
        t[D3DTSS_ALPHAOP] = D3DTOP_LERP;
        t[D3DTSS_ALPHAARG0] = D3DTA_TFACTOR;
    }
}

} // namespace

const AdjudicatedCase kAdjudicatedCases[] = {
    {"a stage reads the texture of a stage with no texture bound", ReadsUnboundTexture,
     "the argument reads opaque white (1, 1, 1, 1) and the stage computes its operation with it",
     "the stage passes the current colour and alpha through, whatever its operation",
     "Direct3D 8 texture argument flags, D3DTA_TEXTURE: if no texture is set for a stage that "
     "uses this argument, the system defaults to a colour value of R 1.0, G 1.0, B 1.0, A 1.0",
     "ours", BindWhiteTextures},
    {"BLENDFACTORALPHA as an alpha operation", BlendsAlphaByFactor,
     "the stage's alpha is arg1 * factor alpha + arg2 * (1 - factor alpha), and a later stage "
     "reading it replicated draws it as grey",
     "the later stage draws the colour, not the replicated alpha (not grey)",
     "Direct3D 8 D3DTEXTUREOP, D3DTOP_BLENDFACTORALPHA: SRGBA = Arg1 * Alpha + Arg2 * (1 - "
     "Alpha) with the alpha of D3DRS_TEXTUREFACTOR; D3DTA_ALPHAREPLICATE copies the alpha to "
     "every colour channel; the same stage written as LERP by the factor alpha agrees",
     "ours", LerpByFactorAlpha},
};

const AdjudicatedCase kWineLostDrawCase = {
    "Wine draws nothing where the two differ",
    nullptr,
    "the primitives, shaded as the states say",
    "the cleared target only, though every draw returned D3D_OK; the same scene drawn after "
    "other scenes in the same process is drawn, so its result depends on what came before",
    "Direct3D 8 DrawPrimitive, DrawIndexedPrimitive, DrawPrimitiveUP: D3D_OK means the "
    "primitives are rendered with the current states; no state of a scene depends on earlier "
    "scenes once it is set",
    "ours",
    nullptr};

const int kAdjudicatedCaseCount = sizeof(kAdjudicatedCases) / sizeof(kAdjudicatedCases[0]);

const AdjudicatedCase* FindAdjudicatedCase(const Scene& scene) {
    for (int i = 0; i < kAdjudicatedCaseCount; ++i)
        if (kAdjudicatedCases[i].applies(scene))
            return &kAdjudicatedCases[i];
    return nullptr;
}

Scene ResolvedScene(const Scene& scene) {
    Scene s = scene;
    for (int i = 0; i < kAdjudicatedCaseCount; ++i)
        if (kAdjudicatedCases[i].applies(s))
            kAdjudicatedCases[i].resolve(s);
    return s;
}

} // namespace differential
