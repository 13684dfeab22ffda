#include "adjudicated.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace differential {

namespace {

const D3DTEXTURESTAGESTATETYPE kColorArgs[3] = {D3DTSS_COLORARG0, D3DTSS_COLORARG1,
                                                D3DTSS_COLORARG2};
const D3DTEXTURESTAGESTATETYPE kAlphaArgs[3] = {D3DTSS_ALPHAARG0, D3DTSS_ALPHAARG1,
                                                D3DTSS_ALPHAARG2};

// The arguments of a stage's colour or alpha operation, ARG0 first.
struct Arguments {
    DWORD v[3];
    Arguments(const DWORD* t, bool color) {
        for (int i = 0; i < 3; ++i)
            v[i] = t[(color ? kColorArgs : kAlphaArgs)[i]];
    }
};

DWORD Operation(const DWORD* t, bool color) {
    return t[color ? D3DTSS_COLOROP : D3DTSS_ALPHAOP];
}

// Whether the predicate holds for any stage before the first disabled one.
bool AnyStage(const Scene& s, bool (*holds)(const Scene& s, int stage)) {
    for (int stage = 0; stage < s.activeStages(); ++stage)
        if (holds(s, stage))
            return true;
    return false;
}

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
    return OperationReads(Operation(t, true), Arguments(t, true).v, what) ||
           OperationReads(Operation(t, false), Arguments(t, false).v, what);
}

bool ReadsUnboundTexture(const Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage)
        if (!s.hasTexture(stage) && StageReads(s, stage, D3DTA_TEXTURE))
            return true;
    return false;
}

// The source whose alpha weighs the blend of the operation, where it is implied rather than an
// argument: the stage's texture or the texture factor; 0 for every other operation.
DWORD ImpliedWeight(DWORD op) {
    switch (op) {
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return D3DTA_TEXTURE;
    case D3DTOP_BLENDFACTORALPHA:
        return D3DTA_TFACTOR;
    default:
        return 0;
    }
}

// Whether the operation reads an argument that names `what`, leaving out the implied weight.
bool ArgumentsName(DWORD op, const DWORD args[3], DWORD what) {
    if (ImpliedWeight(op))
        return Names(args[1], what) || Names(args[2], what);
    return OperationReads(op, args, what);
}

// Whether the operation is weighed by the alpha of a source that none of its arguments names.
bool WeighsByUnnamedSource(DWORD op, const DWORD args[3]) {
    const DWORD weight = ImpliedWeight(op);
    return weight && !ArgumentsName(op, args, weight);
}

bool WeighsByUnnamedSource(const DWORD* t, bool color) {
    return WeighsByUnnamedSource(Operation(t, color), Arguments(t, color).v);
}

bool WeighsByUnnamedSource(const Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage)
        if (WeighsByUnnamedSource(s.stage[stage], true) ||
            WeighsByUnnamedSource(s.stage[stage], false))
            return true;
    return false;
}

// The implied-weight blends written out by their definitions with the weight as an argument:
// BLENDTEXTUREALPHA and BLENDFACTORALPHA as LERP by the texture's or the factor's alpha,
// BLENDTEXTUREALPHAPM as MULTIPLYADD of arg1 and arg2 times the complement of the texture alpha.
void NameWeight(DWORD* t, bool color) {
    DWORD& op = t[color ? D3DTSS_COLOROP : D3DTSS_ALPHAOP];
    DWORD& arg0 = t[color ? D3DTSS_COLORARG0 : D3DTSS_ALPHAARG0];
    DWORD& arg1 = t[color ? D3DTSS_COLORARG1 : D3DTSS_ALPHAARG1];
    DWORD& arg2 = t[color ? D3DTSS_COLORARG2 : D3DTSS_ALPHAARG2];
    const DWORD weight = ImpliedWeight(op) | (color ? D3DTA_ALPHAREPLICATE : 0);
    if (op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDFACTORALPHA) {
        op = D3DTOP_LERP;
        arg0 = weight;
    } else if (op == D3DTOP_BLENDTEXTUREALPHAPM) {
        op = D3DTOP_MULTIPLYADD;
        arg0 = arg1;
        arg1 = arg2;
        arg2 = weight | D3DTA_COMPLEMENT;
    }
}

void NameWeights(Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage)
        for (bool color : {true, false})
            if (WeighsByUnnamedSource(s.stage[stage], color))
                NameWeight(s.stage[stage], color);
}

// A stage whose alpha operation is DOTPRODUCT3 over the current colour: the dot product of an
// alpha operation takes its arguments' colour channels, and CURRENT is the previous stage's
// result. Under a DOTPRODUCT3 colour operation the alpha operation is not used.
bool DotsCurrentColorForAlpha(const DWORD* t) {
    return t[D3DTSS_ALPHAOP] == D3DTOP_DOTPRODUCT3 && t[D3DTSS_COLOROP] != D3DTOP_DOTPRODUCT3 &&
           (Names(t[D3DTSS_ALPHAARG1], D3DTA_CURRENT) || Names(t[D3DTSS_ALPHAARG2], D3DTA_CURRENT));
}

bool DotsCurrentColorForAlpha(const Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage)
        if (DotsCurrentColorForAlpha(s.stage[stage]))
            return true;
    return false;
}

// No state gives the previous stage's colour to an alpha operation otherwise: the diffuse
// colour takes its place, and the rest of the scene must then agree.
void DotDiffuseForAlpha(Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage) {
        DWORD* t = s.stage[stage];
        if (!DotsCurrentColorForAlpha(t))
            continue;
        for (D3DTEXTURESTAGESTATETYPE type : {D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2})
            if (Names(t[type], D3DTA_CURRENT))
                t[type] = (t[type] & ~D3DTA_SELECTMASK) | D3DTA_DIFFUSE;
    }
}

bool SamplesTexture(const Scene& s, int stage) {
    return s.hasTexture(stage) && StageReads(s, stage, D3DTA_TEXTURE);
}

// A stage whose transform passes one element to the rasterizer for its 2-D texture.
bool PassesOneElement(const Scene& s, int stage) {
    return SamplesTexture(s, stage) &&
           s.stage[stage][D3DTSS_TEXTURETRANSFORMFLAGS] == D3DTTFF_COUNT1;
}

bool PassesOneElement(const Scene& s) {
    return AnyStage(s, PassesOneElement);
}

// Two elements, the second made 0 by the transform: the 1-D coordinate read at v = 0.
void PassTwoElementsSecondZero(Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage) {
        if (!PassesOneElement(s, stage))
            continue;
        s.stage[stage][D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT2;
        for (int row = 0; row < 4; ++row)
            s.textureTransform[stage].m[row][1] = 0.0f;
    }
}

// A stage that projects by an element before the fourth (COUNT2 or COUNT3 with PROJECTED).
bool ProjectsByEarlierElement(const Scene& s, int stage) {
    const DWORD flags = s.stage[stage][D3DTSS_TEXTURETRANSFORMFLAGS];
    return SamplesTexture(s, stage) && (flags & D3DTTFF_PROJECTED) &&
           ((flags & 0xFF) == D3DTTFF_COUNT2 || (flags & 0xFF) == D3DTTFF_COUNT3);
}

bool ProjectsByEarlierElement(const Scene& s) {
    return AnyStage(s, ProjectsByEarlierElement);
}

// No state divides by an element before the fourth otherwise: the projection is taken out, and
// the rest of the scene must then agree.
void TakeOutEarlierProjection(Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage)
        if (ProjectsByEarlierElement(s, stage))
            s.stage[stage][D3DTSS_TEXTURETRANSFORMFLAGS] &= ~static_cast<DWORD>(D3DTTFF_PROJECTED);
}

// The number of elements of the vertex's coordinate set a stage reads, or 0 where the stage
// generates its coordinates.
int CoordinateElements(const Scene& s, int stage) {
    const DWORD index = s.stage[stage][D3DTSS_TEXCOORDINDEX];
    if ((index & 0xFFFF0000u) != 0)
        return 0;
    const int set = static_cast<int>(index & 0xFFFF);
    if (set >= s.texCoordSets())
        return 0;
    switch ((s.fvf >> (16 + set * 2)) & 3) {
    case D3DFVF_TEXTUREFORMAT1:
        return 1;
    case D3DFVF_TEXTUREFORMAT3:
        return 3;
    case D3DFVF_TEXTUREFORMAT4:
        return 4;
    default:
        return 2;
    }
}

// A stage that projects coordinates transformed from a vertex set of fewer than four elements:
// the rows of the matrix past the set's elements meet the padding.
bool ProjectsPaddedSet(const Scene& s, int stage) {
    const DWORD flags = s.stage[stage][D3DTSS_TEXTURETRANSFORMFLAGS];
    const int elements = CoordinateElements(s, stage);
    return SamplesTexture(s, stage) && (flags & D3DTTFF_PROJECTED) && (flags & 0xFF) > 1 &&
           elements > 0 && elements < 4;
}

bool ProjectsPaddedSet(const Scene& s) {
    return AnyStage(s, ProjectsPaddedSet);
}

// Every row past the set's elements made equal to the fourth, the translation (which keeps
// the divisor away from zero): a padding with one 1 in any of the missing elements and 0 in the
// others then gives the same coordinates, and the divisor the same sign over the primitive.
void EqualPaddingRows(Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage) {
        if (!ProjectsPaddedSet(s, stage))
            continue;
        D3DMATRIX& m = s.textureTransform[stage];
        const int first = CoordinateElements(s, stage);
        for (int row = first; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                m.m[row][column] = m.m[3][column];
    }
}

// Pixel fog on vertices the application transformed, under a projection whose fourth column is
// not (0, 0, 0, 1): eye-relative depth (w, from 1/RHW) by the documentation.
bool PixelFogsTransformedByW(const Scene& s) {
    const DWORD table = s.render[D3DRS_FOGTABLEMODE];
    const D3DMATRIX& p = s.projection;
    return s.transformed() && s.render[D3DRS_FOGENABLE] && table >= D3DFOG_EXP &&
           table <= D3DFOG_LINEAR &&
           !(p._14 == 0.0f && p._24 == 0.0f && p._34 == 0.0f && p._44 == 1.0f);
}

// Pixel fog on z over pre-transformed vertices whose RHW differ: z across a primitive.
bool PixelFogsOnZAcrossRhw(const Scene& s) {
    const DWORD table = s.render[D3DRS_FOGTABLEMODE];
    if (!s.transformed() || !s.render[D3DRS_FOGENABLE] || table < D3DFOG_EXP ||
        table > D3DFOG_LINEAR)
        return false;
    float first = 0.0f;
    bool seen = false;
    for (const DrawDesc& d : s.draws)
        for (size_t at = 12; at + 4 <= d.vertices.size(); at += s.stride) {
            float rhw;
            std::memcpy(&rhw, d.vertices.data() + at, sizeof(rhw));
            if (seen && rhw != first)
                return true;
            first = rhw;
            seen = true;
        }
    return false;
}

// Every vertex at RHW 1: screen-linear and perspective-correct interpolation are one.
void RhwOne(Scene& s) {
    const float one = 1.0f;
    for (DrawDesc& d : s.draws)
        for (size_t at = 12; at + 4 <= d.vertices.size(); at += s.stride)
            std::memcpy(d.vertices.data() + at, &one, sizeof(one));
}

// Triangles drawn as their edges with the depth test on: where two edges cross or overlap at
// nearly one depth, which is drawn follows each rasteriser's depth along its lines.
bool TestsDepthOfEdges(const Scene& s) {
    return s.render[D3DRS_FILLMODE] == D3DFILL_WIREFRAME && s.render[D3DRS_ZENABLE] != D3DZB_FALSE;
}

// The depth test off: the order of the draws decides on both.
void TakeOutDepthTest(Scene& s) {
    s.render[D3DRS_ZENABLE] = D3DZB_FALSE;
}

// An affine projection (the matrix is used for nothing else by such a scene): z-based on both.
void AffineProjection(Scene& s) {
    s.projection._14 = s.projection._24 = s.projection._34 = 0.0f;
    s.projection._44 = 1.0f;
}

// The longest vertex normal of the scene's draws in camera space, transformed as normals are
// (by the inverse transpose of the world-view matrix); 0 without normals.
float LongestCameraNormal(const Scene& s) {
    if (s.transformed() || !(s.fvf & D3DFVF_NORMAL))
        return 0.0f;
    D3DMATRIX m;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += s.world.m[row][k] * s.view.m[k][column];
            m.m[row][column] = sum;
        }
    // The cofactors of the upper 3x3 over its determinant: the inverse transpose.
    float c[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const int r1 = (row + 1) % 3, r2 = (row + 2) % 3;
            const int c1 = (column + 1) % 3, c2 = (column + 2) % 3;
            c[row][column] = m.m[r1][c1] * m.m[r2][c2] - m.m[r1][c2] * m.m[r2][c1];
        }
    const float det = m._11 * c[0][0] + m._12 * c[0][1] + m._13 * c[0][2];
    if (det == 0.0f)
        return 0.0f;
    float longest = 0.0f;
    for (const DrawDesc& d : s.draws)
        for (size_t at = 12; at + 12 <= d.vertices.size(); at += s.stride) {
            float n[3];
            std::memcpy(n, d.vertices.data() + at, sizeof(n));
            float length2 = 0.0f;
            for (int column = 0; column < 3; ++column) {
                // Row vectors: n' = n * (M^-1)^T, whose column j is sum_i n_i c[j][i] / det.
                float v = 0.0f;
                for (int i = 0; i < 3; ++i)
                    v += n[i] * c[column][i];
                v /= det;
                length2 += v * v;
            }
            longest = std::max(longest, std::sqrt(length2));
        }
    return longest;
}

// A lit scene whose normals reach lighting longer than unit length: not normalised by the
// device (NORMALIZENORMALS off), nor by the application.
bool LightsLongNormals(const Scene& s) {
    return s.lit() && s.enabledLights() > 0 && s.render[D3DRS_NORMALIZENORMALS] == FALSE &&
           LongestCameraNormal(s) > 1.001f;
}

void NormalizeNormals(Scene& s) {
    s.render[D3DRS_NORMALIZENORMALS] = TRUE;
}

DWORD SpecularAsDiffuse(DWORD arg) {
    return Names(arg, D3DTA_SPECULAR) ? (arg & ~D3DTA_SELECTMASK) | D3DTA_DIFFUSE : arg;
}

// A lit scene with specular highlights off whose stages read the specular colour.
bool ReadsUnlitSpecular(const Scene& s) {
    if (!s.lit() || s.render[D3DRS_SPECULARENABLE] != FALSE)
        return false;
    for (int stage = 0; stage < s.activeStages(); ++stage)
        if (StageReads(s, stage, D3DTA_SPECULAR))
            return true;
    return false;
}

// Every specular argument of every stage.
void SpecularArgumentsAsDiffuse(Scene& s) {
    for (int stage = 0; stage < kStages; ++stage)
        for (D3DTEXTURESTAGESTATETYPE type : {D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                              D3DTSS_ALPHAARG0, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2})
            s.stage[stage][type] = SpecularAsDiffuse(s.stage[stage][type]);
}

// The colour operations that read their first argument's alpha.
bool ReadsArg1Alpha(DWORD op) {
    return op >= D3DTOP_MODULATEALPHA_ADDCOLOR && op <= D3DTOP_MODULATEINVCOLOR_ADDALPHA;
}

// The arguments of a stage through which it reads the specular colour's alpha: those of its
// alpha operation, the colour arguments that replicate alpha, the first argument of a colour
// operation that reads its alpha. Rewritten by `rewrite` where given.
bool ReadsSpecularAlpha(DWORD* t, DWORD (*rewrite)(DWORD)) {
    bool reads = false;
    for (bool color : {true, false}) {
        const DWORD op = Operation(t, color);
        // Under a DOTPRODUCT3 colour operation the alpha operation is not used.
        if (!color && t[D3DTSS_COLOROP] == D3DTOP_DOTPRODUCT3)
            continue;
        for (int i = 0; i < 3; ++i) {
            DWORD& arg = t[(color ? kColorArgs : kAlphaArgs)[i]];
            DWORD one[3] = {0, 0, 0};
            one[i] = arg;
            const bool alphaRead =
                !color || (arg & D3DTA_ALPHAREPLICATE) || (i == 1 && ReadsArg1Alpha(op));
            if (!alphaRead || !Names(arg, D3DTA_SPECULAR) ||
                !OperationReads(op, one, D3DTA_SPECULAR))
                continue;
            reads = true;
            if (rewrite)
                arg = rewrite(arg);
        }
    }
    return reads;
}

bool ReadsLitSpecularAlpha(const Scene& s) {
    if (!s.lit())
        return false;
    for (int stage = 0; stage < s.activeStages(); ++stage) {
        DWORD t[32];
        std::memcpy(t, s.stage[stage], sizeof(t));
        if (ReadsSpecularAlpha(t, nullptr))
            return true;
    }
    return false;
}

void LitSpecularAlphaAsDiffuse(Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage)
        ReadsSpecularAlpha(s.stage[stage], SpecularAsDiffuse);
}

// Our device on the OpenGL ES profile (both sides read the same environment).
bool OnOpenGlEs() {
    const char* profile = std::getenv("QUORVANE_GL_PROFILE");
    return profile && std::strcmp(profile, "es3") == 0;
}

bool FillsPointsOrWireframeOnEs(const Scene& s) {
    return OnOpenGlEs() && s.render[D3DRS_FILLMODE] != D3DFILL_SOLID;
}

void FillSolid(Scene& s) {
    s.render[D3DRS_FILLMODE] = D3DFILL_SOLID;
}

bool AddressesBorderOnEs(const Scene& s) {
    if (!OnOpenGlEs())
        return false;
    for (int stage = 0; stage < s.activeStages(); ++stage)
        if (s.hasTexture(stage) && (s.stage[stage][D3DTSS_ADDRESSU] == D3DTADDRESS_BORDER ||
                                    s.stage[stage][D3DTSS_ADDRESSV] == D3DTADDRESS_BORDER))
            return true;
    return false;
}

void ClampForBorder(Scene& s) {
    for (int stage = 0; stage < kStages; ++stage)
        for (DWORD state : {D3DTSS_ADDRESSU, D3DTSS_ADDRESSV})
            if (s.stage[stage][state] == D3DTADDRESS_BORDER)
                s.stage[stage][state] = D3DTADDRESS_CLAMP;
}

} // namespace

const AdjudicatedCase kAdjudicatedCases[] = {
    {"a stage's colour or alpha blends by the alpha of its texture or of the texture factor, and "
     "no argument of that operation names the source",
     WeighsByUnnamedSource,
     "the stage blends its arguments by the alpha of its texture (passing the current value on "
     "where none is bound) or of D3DRS_TEXTUREFACTOR",
     "nothing: its generated fragment program does not compile (with WINEDEBUG=err+d3d: "
     "\"`texN' undeclared\" or \"`tex_factor' undeclared\"), so every draw is lost though it "
     "returns D3D_OK, and the target keeps its clears",
     "Direct3D 8 D3DTEXTUREOP: D3DTOP_BLENDTEXTUREALPHA, SRGBA = Arg1 * Alpha + Arg2 * (1 - "
     "Alpha) with the alpha from this stage's texture; D3DTOP_BLENDTEXTUREALPHAPM, SRGBA = Arg1 "
     "+ Arg2 * (1 - Alpha), the same alpha; D3DTOP_BLENDFACTORALPHA, the alpha of "
     "D3DRS_TEXTUREFACTOR: the weight is implied, whatever the arguments name. The stage "
     "written as LERP by that alpha (MULTIPLYADD for the premultiplied form) agrees",
     "ours", NameWeights},
    {"a stage's alpha operation is DOTPRODUCT3 over CURRENT under another colour operation",
     DotsCurrentColorForAlpha,
     "the alpha is the dot product of the previous stage's colour (CURRENT) and the other "
     "argument",
     "the dot product takes the colour this same stage has just computed in place of CURRENT",
     "Direct3D 8 texture argument flags, D3DTA_CURRENT: the texture argument is the result of "
     "the previous blending stage (the diffuse colour at stage 0); the colour and alpha of a "
     "stage both read the stage's inputs",
     "ours", DotDiffuseForAlpha},
    {"a lit scene's normals reach lighting longer than unit length (NORMALIZENORMALS off)",
     LightsLongNormals,
     "the lighting equations with the normal as it is: N.Ldir and N.H grow with its length",
     "the same but at some vertices with the longest normals, where a light's contribution "
     "comes out smaller (scene 174's worst pixel: ours 1bffc1, Wine 1b5ec1)",
     "Direct3D 8 lighting: Diffuse = sum[Cd * Ld * (N.Ldir) * Atten * Spot], Specular = Cs * "
     "sum[Ls * (N.H)^P * Atten * Spot], N the vertex normal; vertex normals must be normalised "
     "to compute lighting correctly, by the application or by D3DRS_NORMALIZENORMALS = TRUE. "
     "Longer normals are outside the equations: either may be drawn. Normalised by the device, "
     "both agree",
     "either (not documented)", NormalizeNormals},
    {"a stage reads the specular colour of a lit scene with specular highlights off",
     ReadsUnlitSpecular, "the specular argument reads 0: no specular colour is computed",
     "the specular argument reads the specular lighting, computed though highlights are off",
     "Direct3D 8 lighting, specular lighting: the default lighting state does not calculate "
     "specular highlights; to enable specular lighting, D3DRS_SPECULARENABLE is set to TRUE; "
     "with it FALSE only the diffuse colour is computed and the specular colour of every vertex "
     "is 0",
     "ours", SpecularArgumentsAsDiffuse},
    {"a stage reads the alpha of a lit scene's specular colour", ReadsLitSpecularAlpha,
     "0: the lighting equations give the specular colour's red, green and blue only",
     "another alpha (not 0)",
     "Direct3D 8 lighting: Specular = Cs * sum[Ls * (N.H)^P * Atten * Spot] is a colour; what the "
     "alpha of the lit specular colour holds is not documented (devices keep the fog factor "
     "there): either may be drawn. Read as the diffuse alpha instead, both agree",
     "either (not documented)", LitSpecularAlphaAsDiffuse},
    {"a stage's texture transform passes one element (COUNT1) for its 2-D texture",
     PassesOneElement,
     "the texture is read at (u, 0): the one element passed, the missing one 0 as a vertex "
     "element is expanded",
     "the texture is read at (u, v) with v the transform's second output, though it was not to "
     "be passed",
     "Direct3D 8 D3DTEXTURETRANSFORMFLAGS, D3DTTFF_COUNT1: the rasterizer expects 1-D texture "
     "coordinates; the system passes one element of the output to the rasterizer. What a 2-D "
     "texture reads for the element not passed is not documented: either may be drawn. Passing "
     "two elements, the second made 0 by the matrix, both agree",
     "either (not documented)", PassTwoElementsSecondZero},
    {"a stage projects (PROJECTED) by its second or third output (COUNT2, COUNT3)",
     ProjectsByEarlierElement,
     "the first elements divided by the last one passed: u / v for COUNT2, (u / w, v / w) for "
     "COUNT3",
     "the coordinates come out divided by another element than the last one passed, or not "
     "divided at all (the texture repeats at another rate; with a set of four elements its "
     "fragment program samples the transformed .xy as they are)",
     "Direct3D 8 D3DTEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED: the texture coordinates are all "
     "divided by the last element before being passed to the rasterizer; with D3DTTFF_COUNT3, "
     "the first and second coordinates are divided by the third",
     "ours", TakeOutEarlierProjection},
    {"a stage projects (PROJECTED) coordinates transformed from a vertex set of fewer than four "
     "elements",
     ProjectsPaddedSet,
     "the set enters the 4x4 matrix as (u, 1, 0, 0), (u, v, 1, 0) or (u, v, w, 1): a 1 after "
     "the elements given, as without projection, where both agree",
     "the projected set enters as if padded (u, v, 0, 1): the divisor takes the matrix's fourth "
     "row where ours takes its third",
     "Direct3D 8 texture coordinate transformations: a 4x4 matrix is applied to the texture "
     "coordinates; D3DTTFF_PROJECTED divides by the last element passed. How a set of fewer "
     "than four elements is completed before the 4x4 matrix is not documented for the fixed "
     "function: either may be drawn. With every row past the set's elements made equal to the "
     "fourth (the translation), any completion by a single 1 gives the same coordinates, and "
     "both agree",
     "either (not documented)", EqualPaddingRows},
    {"pixel fog on pre-transformed vertices under a projection whose fourth column is not (0, 0, "
     "0, 1)",
     PixelFogsTransformedByW,
     "the fog factor from eye-relative depth, w = 1/RHW, as for transformed vertices under that "
     "projection (both report D3DPRASTERCAPS_WFOG)",
     "the fog factor from the vertices' z, as under an affine projection (its z before the "
     "viewport's depth range, as both take it)",
     "Direct3D 8 pixel fog, eye-relative vs. z-based depth: \"When eye-relative fog is "
     "supported, the system automatically uses eye-relative depth rather than z-based depth if "
     "the provided projection matrix produces z-values in world space that are equivalent to "
     "w-values in device space\"; \"Direct3D takes the reciprocal of the RHW element from a "
     "device space coordinate set to reproduce true w\"; \"Direct3D uses the currently set "
     "projection matrix in its w-based depth calculations. As a result, an application must set "
     "a compliant projection matrix to receive the desired w-based features, even if it does not "
     "use the Direct3D transformation pipeline\"; \"Direct3D checks the fourth column of the "
     "projection matrix. If the coefficients are [0,0,0,1] (for an affine projection) the "
     "system will use z-based depth values for fog\". Under an affine projection both agree",
     "ours", AffineProjection},
    {"pixel fog on z over pre-transformed vertices whose RHW differ", PixelFogsOnZAcrossRhw,
     "the z of each pixel as the depth buffer holds it, linear across the primitive on the "
     "screen",
     "z interpolated perspective-correctly, as a texture coordinate is (a quad from z 0.2 at "
     "RHW 1 to z 0.8 at RHW 0.25 reads z 0.32 at its centre, where its depth is 0.5)",
     "Direct3D 8 pixel fog: \"Pixel fog gets its name from the fact that it is calculated on a "
     "per-pixel basis in the device driver\", \"some drivers use a precalculated look-up table "
     "to determine the fog factor, using the depth of each pixel\"; with z-based depth the "
     "fog start and end are in device space [0.0, 1.0]: the depth of the pixel, which the "
     "rasterizer interpolates linearly in screen space. With RHW 1 at every vertex the two "
     "interpolations are one, and both agree",
     "ours", RhwOne},
    {"triangles drawn in wireframe with the depth test on", TestsDepthOfEdges,
     "where edges cross or overlap, the one whose depth along our rasteriser's line passes",
     "the same test along Wine's lines: at some crossings the other edge's colour",
     "Direct3D 8 rasterization rules: non-antialiased lines are drawn as GDI draws them, the "
     "rules do not necessarily apply to all hardware and minor variations are expected; a "
     "line's depth at a pixel follows where it steps, so where two edges meet at nearly one "
     "depth either may be drawn. With the depth test off the order of the draws decides, and "
     "the two agree but where lines step (the row on line steps)",
     "either (within the documented variation)", TakeOutDepthTest},
    {"on the OpenGL ES profile, a scene fills in points or wireframe (D3DFILL_POINT, "
     "D3DFILL_WIREFRAME)",
     FillsPointsOrWireframeOnEs,
     "SetRenderState refuses the fill with D3DERR_INVALIDCALL and the scene is drawn solid: "
     "OpenGL ES (and WebGL 2) have no polygon mode to draw it with",
     "the scene drawn as points or lines",
     "Direct3D 8 IDirect3DDevice8::SetRenderState: D3DERR_INVALIDCALL where a parameter is "
     "invalid; a device fails a state it cannot carry out rather than draw another picture. "
     "Filled solid on both, they agree",
     "ours (the profile's limit)", FillSolid},
    {"on the OpenGL ES profile, a textured stage addresses by the border colour "
     "(D3DTADDRESS_BORDER)",
     AddressesBorderOnEs,
     "coordinates outside the texture clamp to its edge: WebGL 2 has no border colour",
     "coordinates outside the texture read the border colour",
     "Direct3D 8 D3DCAPS8.TextureAddressCaps, D3DPTADDRESSCAPS_BORDER: the device supports "
     "setting coordinates outside the range [0.0, 1.0] to the border colour. The profile's caps "
     "leave it out, so what such a stage reads is outside what the device offers: either may "
     "be drawn. Clamped on both, they agree",
     "either (outside the caps)", ClampForBorder},
};

namespace {

// Pre-transformed line primitives, or triangles drawn as their edges.
bool DrawsLines(const Scene& s) {
    bool triangles = false;
    for (const DrawDesc& d : s.draws) {
        if (s.transformed() && (d.type == D3DPT_LINELIST || d.type == D3DPT_LINESTRIP))
            return true;
        triangles = triangles || d.type == D3DPT_TRIANGLELIST || d.type == D3DPT_TRIANGLESTRIP ||
                    d.type == D3DPT_TRIANGLEFAN;
    }
    return triangles && s.render[D3DRS_FILLMODE] == D3DFILL_WIREFRAME;
}

bool TestsAlpha(const Scene& s) {
    const DWORD function = s.render[D3DRS_ALPHAFUNC];
    return s.render[D3DRS_ALPHATESTENABLE] && function > D3DCMP_NEVER && function < D3DCMP_ALWAYS;
}

// Makes the stage's reading of an unbound texture explicit: the side that reads it selects the
// current value.
void PassCurrentWhereUnbound(Scene& s) {
    for (int stage = 0; stage < s.activeStages(); ++stage) {
        if (s.hasTexture(stage))
            continue;
        DWORD* t = s.stage[stage];
        for (bool color : {true, false})
            if (OperationReads(Operation(t, color), Arguments(t, color).v, D3DTA_TEXTURE)) {
                t[color ? D3DTSS_COLOROP : D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
                t[color ? D3DTSS_COLORARG1 : D3DTSS_ALPHAARG1] = D3DTA_CURRENT;
            }
    }
}

} // namespace

const AdjudicatedCase kSettledCases[] = {
    {"a stage reads the texture of a stage with no texture bound", ReadsUnboundTexture,
     "the colour or alpha operation that reads it passes the current value on",
     "the same, under each operation, on either side, at stage 0 and at stage 1 (the 84 "
     "directed cases that read it)",
     "The documents say two things. Direct3D 8 texture argument flags, D3DTA_TEXTURE: \"If no "
     "texture is set for a stage that uses this argument, the system defaults to a color value "
     "of R 1.0, G 1.0, B 1.0, A 1.0\". D3DTSS_ALPHAARG1 (and the managed reference's "
     "TextureState.AlphaArgument1): \"The default argument is D3DTA_TEXTURE. If no texture is "
     "set for this stage, the default argument is D3DTA_DIFFUSE\"; D3DTA_CURRENT: \"In the "
     "first texture stage (stage 0), this argument is equivalent to D3DTA_DIFFUSE\". Wine's "
     "behaviour decides: it draws the second (the default stage 0 gives the diffuse colour and "
     "alpha, not white), and under every other operation and at later stages passes the "
     "current value on",
     "ours and Wine's agree (Wine's behaviour decides between the passages)",
     PassCurrentWhereUnbound},
};
const int kSettledCaseCount = sizeof(kSettledCases) / sizeof(kSettledCases[0]);

const AdjudicatedCase kLineStepCase = {
    "lines (pre-transformed, or triangles in wireframe) step at other pixels",
    DrawsLines,
    "each line's pixels by the diamond rule of the underlying rasteriser, pixel centres at "
    "integer coordinates",
    "the same lines, some of their steps a pixel earlier or later: every pixel where the two "
    "differ has the other's colour next to it",
    "Direct3D 8 rasterization rules: pixel centres at integer coordinates; non-antialiased lines "
    "are drawn as GDI draws them, and the rules do not necessarily apply to all hardware, minor "
    "variations being expected: where a line steps between two pixels is left to the device",
    "either (within the documented variation)",
    nullptr};

const AdjudicatedCase kAlphaReferenceCase = {
    "the alpha test at the reference",
    TestsAlpha,
    "the fragment's alpha as the stages give it, rounded to 8 bits, against D3DRS_ALPHAREF",
    "the same test; at pixels whose interpolated alpha lies within 1/255 of the reference the "
    "other outcome",
    "Direct3D 8 D3DRS_ALPHAREF: a value that specifies a reference alpha value against which "
    "pixels are tested when alpha testing is enabled, 8 bits in the low eight bits; how the "
    "interpolated alpha is brought to 8 bits before the test is not documented: where every "
    "pixel that differs draws as the other side draws it with the reference one step lower or "
    "higher, either may be drawn",
    "either (not documented, within 1/255 of the reference)",
    nullptr};

const int kAdjudicatedCaseCount = sizeof(kAdjudicatedCases) / sizeof(kAdjudicatedCases[0]);

const AdjudicatedCase* FindAdjudicatedCase(const Scene& scene) {
    for (int i = 0; i < kAdjudicatedCaseCount; ++i)
        if (kAdjudicatedCases[i].applies(scene))
            return &kAdjudicatedCases[i];
    return nullptr;
}

std::vector<int> ApplicableCases(const Scene& scene) {
    std::vector<int> cases;
    for (int i = 0; i < kAdjudicatedCaseCount; ++i)
        if (kAdjudicatedCases[i].applies(scene))
            cases.push_back(i);
    return cases;
}

Scene ResolvedByCase(const Scene& scene, int index) {
    Scene s = scene;
    if (index >= 0 && index < kAdjudicatedCaseCount && kAdjudicatedCases[index].applies(s))
        kAdjudicatedCases[index].resolve(s);
    return s;
}

Scene ShiftedAlphaReference(const Scene& scene, int shift) {
    Scene s = scene;
    const int reference = static_cast<int>(s.render[D3DRS_ALPHAREF] & 0xFF) + shift;
    s.render[D3DRS_ALPHAREF] = static_cast<DWORD>(reference < 0     ? 0
                                                  : reference > 255 ? 255
                                                                    : reference);
    return s;
}

Scene ResolvedScene(const Scene& scene) {
    Scene s = scene;
    for (int i = 0; i < kAdjudicatedCaseCount; ++i)
        if (kAdjudicatedCases[i].applies(s))
            kAdjudicatedCases[i].resolve(s);
    return s;
}

} // namespace differential
