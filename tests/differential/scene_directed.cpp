// Directed scenes: small fixed cases beside the random ones, each a pre-transformed quad over
// the whole target with one thing under test. Their seeds start at kDirectedSeedBase.
#include "scene.h"

#include <cstddef>
#include <cstring>

namespace differential {

namespace {

struct QuadVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u, v;
};

// Every state at a plain value: no lighting, no blending, no tests, stage 0 selecting the
// diffuse colour and alpha, the rest disabled.
Scene PlainQuad(uint64_t seed, D3DCOLOR diffuse, D3DCOLOR specular) {
    Scene s;
    std::memset(s.render, 0, sizeof(s.render));
    std::memset(s.stage, 0, sizeof(s.stage));
    s.seed = seed;
    s.fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
    s.stride = VertexSize(s.fvf);
    DWORD* r = s.render;
    r[D3DRS_ZENABLE] = D3DZB_FALSE;
    r[D3DRS_FILLMODE] = D3DFILL_SOLID;
    r[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    r[D3DRS_ZWRITEENABLE] = FALSE;
    r[D3DRS_LASTPIXEL] = TRUE;
    r[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    r[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    r[D3DRS_CULLMODE] = D3DCULL_NONE;
    r[D3DRS_ZFUNC] = D3DCMP_ALWAYS;
    r[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    r[D3DRS_TEXTUREFACTOR] = 0xFF000000;
    r[D3DRS_CLIPPING] = TRUE;
    r[D3DRS_COLORVERTEX] = TRUE;
    r[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    r[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    r[D3DRS_COLORWRITEENABLE] = 0xF;
    r[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    for (int stage = 0; stage < kStages; ++stage)
        DisableStage(s, stage);
    DWORD* t0 = s.stage[0];
    t0[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    t0[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    t0[D3DTSS_COLORARG1] = D3DTA_DIFFUSE;
    t0[D3DTSS_ALPHAARG1] = D3DTA_DIFFUSE;
    s.world = s.view = s.projection = IdentityMatrix();
    std::memset(&s.material, 0, sizeof(s.material));
    std::memset(s.lights, 0, sizeof(s.lights));
    for (int i = 0; i < kLights; ++i) {
        s.lights[i].Type = D3DLIGHT_DIRECTIONAL;
        s.lights[i].Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        s.lightEnabled[i] = false;
    }
    s.viewport =
        D3DVIEWPORT8{0, 0, static_cast<DWORD>(kWidth), static_cast<DWORD>(kHeight), 0.0f, 1.0f};
    s.background = 0xFF000000;
    DrawDesc draw;
    draw.type = D3DPT_TRIANGLEFAN;
    draw.primitives = 2;
    draw.method = DrawMethod::kUserPointer;
    const float w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
    const QuadVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, diffuse, specular, 0.0f, 0.0f},
                                {w - 0.5f, -0.5f, 0.5f, 1.0f, diffuse, specular, 1.0f, 0.0f},
                                {w - 0.5f, h - 0.5f, 0.5f, 1.0f, diffuse, specular, 1.0f, 1.0f},
                                {-0.5f, h - 0.5f, 0.5f, 1.0f, diffuse, specular, 0.0f, 1.0f}};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(quad);
    draw.vertices.assign(bytes, bytes + sizeof(quad));
    draw.vertexCount = 4;
    s.draws.push_back(draw);
    return s;
}

// Leaves the colour at byte `offset` out of each of the quad's vertices, which then have the
// format `fvf`.
void DropQuadColour(Scene& s, size_t offset, DWORD fvf) {
    DrawDesc& d = s.draws[0];
    std::vector<uint8_t> packed;
    for (UINT v = 0; v < d.vertexCount; ++v) {
        const uint8_t* vertex = d.vertices.data() + v * s.stride;
        packed.insert(packed.end(), vertex, vertex + offset);
        packed.insert(packed.end(), vertex + offset + sizeof(D3DCOLOR),
                      vertex + sizeof(QuadVertex));
    }
    d.vertices.swap(packed);
    s.fvf = fvf;
    s.stride = VertexSize(s.fvf);
}

// Blending by the source alpha over the black background shows the stage cascade's alpha.
void ShowAlphaByBlending(Scene& s) {
    s.render[D3DRS_ALPHABLENDENABLE] = TRUE;
    s.render[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA;
    s.render[D3DRS_DESTBLEND] = D3DBLEND_INVSRCALPHA;
}

const int kFixedCases = 3;
const int kLitCases = 8;
const int kProjectedCases = 1;

// The largest mip level a stage may use, over the whole target: the texture magnified with a
// magnification filter unlike the minification one, so that the one in use shows; then with
// mipmapping off; then past the texture's last level.
struct MaxMipCase {
    UINT side, levels;
    DWORD mag, min, mip, maxMip;
};
const MaxMipCase kMaxMipCases[] = {
    {32, 0, D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTEXF_POINT, 1},
    {32, 0, D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_POINT, 1},
    {128, 0, D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTEXF_LINEAR, 2},
    {32, 0, D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTEXF_NONE, 1},
    {32, 3, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT, 9},
};
const int kMaxMipCaseCount = static_cast<int>(sizeof(kMaxMipCases) / sizeof(kMaxMipCases[0]));

// DOTPRODUCT3 as the alpha operation over arguments with modifiers, which reach the colours
// it takes the dot product of.
const DWORD kAlphaDotArguments[][2] = {
    {D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, D3DTA_TFACTOR},
    {D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE | D3DTA_COMPLEMENT},
};
const int kAlphaDotCases =
    static_cast<int>(sizeof(kAlphaDotArguments) / sizeof(kAlphaDotArguments[0]));

// Fog: each source of the factor and each formula, a grey quad (0x404040) under white fog,
// start 0, end 1 (4 where the depth is 2 or the range 1.5), density 1.
enum class FogQuad {
    kModel,            // camera depth 0.5, identity matrices: device z 0.5 too
    kModelPerspective, // camera depth 2 under a projection whose w is that depth
    kTransformed,      // z 0.5, rhw 1
    kTransformedFar,   // z 0.5, rhw 0.5 (w 2) under the perspective projection
};
struct FogCase {
    FogQuad quad;
    DWORD table, vertex;
    bool range;
    D3DCOLOR specular; // the quad's specular colour (its alpha the pre-transformed factor)
    DWORD extra;       // 1: no specular colour in the vertices; 2: lit, specular on;
                       // 3: blended by alpha 0x80; 4: flat, the factor varying per vertex;
                       // 5: unlit, specular on; 6-10: specular on over gradients, stage 0
                       // selecting the diffuse colour (6), MULTIPLYADD of the texture, the
                       // specular colour and the texture factor (7), of the texture factor (8),
                       // of the texture (9), of the diffuse colour (10) in its place; 11, 12: no
                       // diffuse colour, blue fog, specular off and on (the sum past 1); 13: z
                       // and RHW varying across; 14: viewport depth range 0.5 to 1
};
const FogCase kFogCases[] = {
    {FogQuad::kModel, D3DFOG_NONE, D3DFOG_LINEAR, false, 0xFF000000, 0},
    {FogQuad::kModel, D3DFOG_NONE, D3DFOG_EXP, false, 0xFF000000, 0},
    {FogQuad::kModel, D3DFOG_NONE, D3DFOG_EXP2, false, 0xFF000000, 0},
    {FogQuad::kModel, D3DFOG_LINEAR, D3DFOG_NONE, false, 0xFF000000, 0},
    {FogQuad::kModel, D3DFOG_EXP, D3DFOG_NONE, false, 0xFF000000, 0},
    {FogQuad::kModel, D3DFOG_EXP2, D3DFOG_NONE, false, 0xFF000000, 0},
    {FogQuad::kModel, D3DFOG_LINEAR, D3DFOG_EXP, false, 0xFF000000, 0},
    {FogQuad::kModelPerspective, D3DFOG_NONE, D3DFOG_LINEAR, false, 0xFF000000, 0},
    {FogQuad::kModelPerspective, D3DFOG_NONE, D3DFOG_LINEAR, true, 0xFF000000, 0},
    {FogQuad::kModelPerspective, D3DFOG_LINEAR, D3DFOG_NONE, false, 0xFF000000, 0},
    {FogQuad::kModelPerspective, D3DFOG_EXP, D3DFOG_NONE, false, 0xFF000000, 0},
    {FogQuad::kModel, D3DFOG_NONE, D3DFOG_NONE, false, 0x40000000, 0},
    {FogQuad::kModel, D3DFOG_NONE, D3DFOG_LINEAR, false, 0x00000000, 2},
    {FogQuad::kModel, D3DFOG_NONE, D3DFOG_LINEAR, false, 0xFF000000, 3},
    {FogQuad::kTransformed, D3DFOG_NONE, D3DFOG_NONE, false, 0x40000000, 0},
    {FogQuad::kTransformed, D3DFOG_NONE, D3DFOG_LINEAR, false, 0x40000000, 0},
    {FogQuad::kTransformed, D3DFOG_NONE, D3DFOG_NONE, false, 0x40000000, 1},
    {FogQuad::kTransformed, D3DFOG_LINEAR, D3DFOG_NONE, false, 0xFF000000, 0},
    {FogQuad::kTransformed, D3DFOG_EXP2, D3DFOG_NONE, false, 0xFF000000, 0},
    {FogQuad::kTransformedFar, D3DFOG_LINEAR, D3DFOG_NONE, false, 0xFF000000, 0},
    {FogQuad::kTransformed, D3DFOG_NONE, D3DFOG_NONE, false, 0x40000000, 4},
    {FogQuad::kTransformed, D3DFOG_NONE, D3DFOG_NONE, false, 0x40202020, 3},
    {FogQuad::kModel, D3DFOG_NONE, D3DFOG_NONE, false, 0x40000000, 2},
    {FogQuad::kModel, D3DFOG_NONE, D3DFOG_NONE, false, 0x40000000, 1},
    {FogQuad::kTransformed, D3DFOG_NONE, D3DFOG_NONE, false, 0x40202020, 5},
    {FogQuad::kModel, D3DFOG_NONE, D3DFOG_LINEAR, false, 0x40202020, 5},
    {FogQuad::kModel, D3DFOG_LINEAR, D3DFOG_NONE, false, 0x40202020, 5},
    {FogQuad::kTransformed, D3DFOG_LINEAR, D3DFOG_NONE, false, 0x40202020, 5},
    {FogQuad::kTransformed, D3DFOG_NONE, D3DFOG_NONE, false, 0x40202020, 6},
    {FogQuad::kTransformed, D3DFOG_NONE, D3DFOG_NONE, false, 0x40202020, 7},
    {FogQuad::kTransformed, D3DFOG_NONE, D3DFOG_NONE, false, 0x40202020, 8},
    {FogQuad::kTransformed, D3DFOG_NONE, D3DFOG_NONE, false, 0x40202020, 9},
    {FogQuad::kTransformed, D3DFOG_NONE, D3DFOG_NONE, false, 0x40202020, 10},
    {FogQuad::kTransformed, D3DFOG_NONE, D3DFOG_NONE, false, 0x40202020, 11},
    {FogQuad::kTransformed, D3DFOG_NONE, D3DFOG_NONE, false, 0x40202020, 12},
    {FogQuad::kTransformed, D3DFOG_LINEAR, D3DFOG_NONE, false, 0xFF000000, 13},
    {FogQuad::kTransformed, D3DFOG_LINEAR, D3DFOG_NONE, false, 0xFF000000, 14},
    {FogQuad::kModel, D3DFOG_LINEAR, D3DFOG_NONE, false, 0xFF000000, 14},
};
const int kFogCaseCount = static_cast<int>(sizeof(kFogCases) / sizeof(kFogCases[0]));

// A stage that names a texture none is bound to: each operation, on the colour side and on
// the alpha side, at stage 0 and at stage 1 (after a stage 0 that selects the texture factor).
const int kUnboundCases = 4 * kStageOperationCount;

// The specular sum of a lit grid under stage 0 colour operations that do and do not read the
// diffuse colour: {op, arg1, arg2}, the texture bound where an argument names it.
const DWORD kSpecularSumCases[][3] = {
    {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT},
    {D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT},
    {D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTA_DIFFUSE},
    {D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TFACTOR},
    {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT},
    {D3DTOP_ADD, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, D3DTA_TFACTOR},
    {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT},
};
const int kSpecularSumCaseCount =
    static_cast<int>(sizeof(kSpecularSumCases) / sizeof(kSpecularSumCases[0]));

// Where each group of cases starts among the directed scenes, and how many there are.
const int kFirstLitCase = kFixedCases + 2 * kStageOperationCount;
const int kFirstProjectedCase = kFirstLitCase + kLitCases;
const int kFirstMaxMipCase = kFirstProjectedCase + kProjectedCases;
const int kFirstAlphaDotCase = kFirstMaxMipCase + kMaxMipCaseCount;
const int kFirstFogCase = kFirstAlphaDotCase + kAlphaDotCases;
const int kFirstUnboundCase = kFirstFogCase + kFogCaseCount;
const int kFirstSpecularSumCase = kFirstUnboundCase + kUnboundCases;
const int kDirectedCases = kFirstSpecularSumCase + kSpecularSumCaseCount;

struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR diffuse;
    float u, v;
};

// A lit grid facing the camera, its normals tilted across it, under one light of `type`.
Scene LitGrid(uint64_t seed, D3DLIGHTTYPE type, float power, bool localViewer) {
    Scene s = PlainQuad(seed, 0xFFFFFFFF, 0xFFFFFFFF);
    s.fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    s.stride = VertexSize(s.fvf);
    s.render[D3DRS_LIGHTING] = TRUE;
    s.render[D3DRS_SPECULARENABLE] = TRUE;
    s.render[D3DRS_LOCALVIEWER] = localViewer ? TRUE : FALSE;
    s.render[D3DRS_NORMALIZENORMALS] = TRUE;
    s.render[D3DRS_COLORVERTEX] = FALSE;
    s.render[D3DRS_AMBIENT] = 0xFF202020;
    s.material.Diffuse = D3DCOLORVALUE{0.6f, 0.5f, 0.4f, 1.0f};
    s.material.Ambient = D3DCOLORVALUE{0.3f, 0.3f, 0.3f, 1.0f};
    s.material.Specular = D3DCOLORVALUE{0.8f, 0.8f, 0.9f, 1.0f};
    s.material.Power = power;
    D3DLIGHT8& l = s.lights[0];
    std::memset(&l, 0, sizeof(l));
    l.Type = type;
    l.Diffuse = D3DCOLORVALUE{1.0f, 0.9f, 0.8f, 1.0f};
    l.Specular = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    l.Ambient = D3DCOLORVALUE{0.1f, 0.1f, 0.1f, 1.0f};
    l.Position = D3DVECTOR{0.5f, 0.4f, -1.5f};
    l.Direction = D3DVECTOR{-0.3f, -0.25f, 0.92f};
    l.Range = 10.0f;
    l.Attenuation0 = 0.5f;
    l.Attenuation1 = 0.2f;
    l.Phi = 1.2f;
    l.Theta = 0.5f;
    l.Falloff = 1.0f;
    s.lightEnabled[0] = true;
    s.view._43 = 2.0f;
    std::memset(&s.projection, 0, sizeof(s.projection));
    s.projection._11 = s.projection._22 = 1.5f;
    s.projection._33 = 10.0f / 9.5f;
    s.projection._34 = 1.0f;
    s.projection._43 = -0.5f * 10.0f / 9.5f;
    DrawDesc& d = s.draws[0];
    d.vertices.clear();
    d.indices.clear();
    const int n = 6;
    std::vector<LitVertex> grid;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = -1.5f + 3.0f * i / n, y = 1.5f - 3.0f * j / n;
            grid.push_back({x, y, 0.0f, 0.4f * x, 0.4f * y, -1.0f, 0xFFFFFFFF,
                            static_cast<float>(i) / n, static_cast<float>(j) / n});
        }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(grid.data());
    d.vertices.assign(bytes, bytes + grid.size() * sizeof(LitVertex));
    d.vertexCount = static_cast<UINT>(grid.size());
    d.type = D3DPT_TRIANGLELIST;
    d.method = DrawMethod::kIndexed16;
    d.primitives = 0;
    AppendGridTriangles(d, n, false);
    return s;
}

// The texture bound to stage 0, whose colour operation `op` takes it as its first argument.
void TextureOnStage0(Scene& s, const TextureDesc& texture, DWORD op) {
    s.stageTexture[0] = static_cast<int>(s.textures.size());
    s.textures.push_back(texture);
    s.stage[0][D3DTSS_COLOROP] = op;
    s.stage[0][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
}

// A quad whose corners differ in diffuse and specular colour (alpha included), with a
// gradient texture on stage 0.
// A second stage shows the alpha that stage 0 leaves as grey.
void ShowAlphaAsGrey(Scene& s) {
    DWORD* t1 = s.stage[1];
    t1[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    t1[D3DTSS_COLORARG1] = D3DTA_CURRENT | D3DTA_ALPHAREPLICATE;
    t1[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    t1[D3DTSS_ALPHAARG1] = D3DTA_CURRENT;
}

void Gradients(Scene& s) {
    const D3DCOLOR diffuse[4] = {0x20FF8040, 0xE040C0FF, 0x8080FF20, 0x40102030};
    const D3DCOLOR specular[4] = {0xC0204080, 0x40FFFF00, 0x10C08060, 0xF0305070};
    DrawDesc& d = s.draws[0];
    for (UINT v = 0; v < 4; ++v) {
        QuadVertex* vertex = reinterpret_cast<QuadVertex*>(d.vertices.data() + v * s.stride);
        vertex->diffuse = diffuse[v];
        vertex->specular = specular[v];
    }
    TextureDesc t = {D3DFMT_A8R8G8B8, 16, 16, 1, 0, {0x10F02080, 0xF020F040, 0x8080FFFF, 0}};
    s.textures.push_back(t);
    s.stageTexture[0] = 0;
    s.stage[0][D3DTSS_MAGFILTER] = D3DTEXF_LINEAR;
    s.stage[0][D3DTSS_MINFILTER] = D3DTEXF_LINEAR;
    s.render[D3DRS_TEXTUREFACTOR] = 0x9060A0C0;
}

// The perspective projection of the lit grids: w is the camera depth.
D3DMATRIX PerspectiveProjection() {
    D3DMATRIX p;
    std::memset(&p, 0, sizeof(p));
    p._11 = p._22 = 1.5f;
    p._33 = 10.0f / 9.5f;
    p._34 = 1.0f;
    p._43 = -0.5f * 10.0f / 9.5f;
    return p;
}

struct ModelVertex {
    float x, y, z;
    D3DCOLOR diffuse, specular;
};

Scene FogScene(uint64_t seed, const FogCase& c) {
    Scene s = PlainQuad(seed, 0xFF404040, c.specular);
    DWORD* r = s.render;
    r[D3DRS_FOGENABLE] = TRUE;
    r[D3DRS_FOGCOLOR] = 0xFFFFFFFF;
    r[D3DRS_FOGTABLEMODE] = c.table;
    r[D3DRS_FOGVERTEXMODE] = c.vertex;
    r[D3DRS_RANGEFOGENABLE] = c.range ? TRUE : FALSE;
    const bool distant = c.quad == FogQuad::kModelPerspective || c.quad == FogQuad::kTransformedFar;
    r[D3DRS_FOGSTART] = FloatBits(0.0f);
    r[D3DRS_FOGEND] = FloatBits(distant ? 4.0f : 1.0f);
    r[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    DrawDesc& d = s.draws[0];
    if (c.quad == FogQuad::kModel || c.quad == FogQuad::kModelPerspective) {
        const float z = distant ? 2.0f : 0.5f, e = (distant ? z / 1.5f : 1.0f) * 1.25f;
        if (distant)
            s.projection = PerspectiveProjection();
        const ModelVertex quad[4] = {{-e, e, z, 0xFF404040, c.specular},
                                     {e, e, z, 0xFF404040, c.specular},
                                     {e, -e, z, 0xFF404040, c.specular},
                                     {-e, -e, z, 0xFF404040, c.specular}};
        s.fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;
        s.stride = VertexSize(s.fvf);
        d.vertices.clear();
        for (const ModelVertex& v : quad)
            // Without a specular colour where asked: the first 16 bytes alone.
            d.vertices.insert(d.vertices.end(), reinterpret_cast<const uint8_t*>(&v),
                              reinterpret_cast<const uint8_t*>(&v) + (c.extra == 1 ? 16 : 20));
        if (c.extra == 1) {
            s.fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
            s.stride = VertexSize(s.fvf);
        }
    } else {
        if (c.quad == FogQuad::kTransformedFar) {
            s.projection = PerspectiveProjection();
            for (UINT v = 0; v < d.vertexCount; ++v)
                reinterpret_cast<QuadVertex*>(d.vertices.data() + v * s.stride)->rhw = 0.5f;
        }
        if (c.extra == 4) {
            static const D3DCOLOR kFactors[4] = {0x00000000, 0xFF000000, 0x80000000, 0x40000000};
            for (UINT v = 0; v < d.vertexCount; ++v)
                reinterpret_cast<QuadVertex*>(d.vertices.data() + v * s.stride)->specular =
                    kFactors[v];
            r[D3DRS_SHADEMODE] = D3DSHADE_FLAT;
        }
        if (c.extra == 13) {
            // Depth and 1/w across the quad: z 0.2 and RHW 1 on the left, z 0.8 and RHW 0.25 on
            // the right.
            for (UINT v = 0; v < d.vertexCount; ++v) {
                QuadVertex* q = reinterpret_cast<QuadVertex*>(d.vertices.data() + v * s.stride);
                q->z = q->x < 0.0f ? 0.2f : 0.8f;
                q->rhw = q->x < 0.0f ? 1.0f : 0.25f;
            }
        }
        if (c.extra == 11 || c.extra == 12) {
            DropQuadColour(s, offsetof(QuadVertex, diffuse),
                           D3DFVF_XYZRHW | D3DFVF_SPECULAR | D3DFVF_TEX1);
            r[D3DRS_SPECULARENABLE] = c.extra == 12;
            r[D3DRS_FOGCOLOR] = 0xFF0000FF;
        }
        if (c.extra == 1) {
            DropQuadColour(s, offsetof(QuadVertex, specular),
                           D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        }
    }
    if (c.extra == 2) {
        s.draws[0].vertices.clear();
        // Lit by a light behind the eye, specular on: fog after the specular sum.
        s.fvf = D3DFVF_XYZ | D3DFVF_NORMAL;
        s.stride = VertexSize(s.fvf);
        const float e = 1.25f;
        const float quad[4][6] = {{-e, e, 0.5f, 0, 0, -1},
                                  {e, e, 0.5f, 0, 0, -1},
                                  {e, -e, 0.5f, 0, 0, -1},
                                  {-e, -e, 0.5f, 0, 0, -1}};
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(quad);
        d.vertices.assign(bytes, bytes + sizeof(quad));
        r[D3DRS_LIGHTING] = TRUE;
        r[D3DRS_SPECULARENABLE] = TRUE;
        s.material.Diffuse = D3DCOLORVALUE{0.25f, 0.25f, 0.25f, 1.0f};
        s.material.Specular = D3DCOLORVALUE{0.125f, 0.125f, 0.125f, 1.0f};
        s.material.Power = 0.0f;
        s.lights[0].Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
        s.lights[0].Specular = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
        s.lightEnabled[0] = true;
    }
    if (c.extra == 5)
        r[D3DRS_SPECULARENABLE] = TRUE;
    if (c.extra == 14) {
        // A depth range: device z 0.75 where the quad's z is 0.5.
        s.viewport.MinZ = 0.5f;
        s.viewport.MaxZ = 1.0f;
    }
    if (c.extra >= 6 && c.extra <= 10) {
        r[D3DRS_SPECULARENABLE] = TRUE;
        Gradients(s);
        DWORD* t0 = s.stage[0];
        if (c.extra == 7 || c.extra == 10) {
            t0[D3DTSS_COLOROP] = D3DTOP_MULTIPLYADD;
            t0[D3DTSS_COLORARG0] = D3DTA_TEXTURE;
            t0[D3DTSS_COLORARG1] = D3DTA_SPECULAR;
            t0[D3DTSS_COLORARG2] = D3DTA_TFACTOR | D3DTA_COMPLEMENT;
            t0[D3DTSS_ALPHAOP] = D3DTOP_ADD;
            t0[D3DTSS_ALPHAARG1] = D3DTA_SPECULAR;
            t0[D3DTSS_ALPHAARG2] = D3DTA_TEXTURE;
        }
        if (c.extra == 10)
            t0[D3DTSS_COLORARG1] = D3DTA_DIFFUSE;
        if (c.extra == 8)
            t0[D3DTSS_COLORARG1] = D3DTA_TFACTOR;
        if (c.extra == 9)
            t0[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    }
    if (c.extra == 3) {
        // Alpha 0x80 blended over the black background: fog before the blend.
        DrawDesc& draw = s.draws[0];
        const size_t diffuseAt = s.transformed() ? 16 : 12;
        for (UINT v = 0; v < draw.vertexCount; ++v) {
            D3DCOLOR* diffuse =
                reinterpret_cast<D3DCOLOR*>(draw.vertices.data() + v * s.stride + diffuseAt);
            *diffuse = (*diffuse & 0x00FFFFFFu) | 0x80000000u;
        }
        ShowAlphaByBlending(s);
    }
    return s;
}

// An operation reading the texture of a stage with none bound (TEXTURE as its first argument,
// DIFFUSE its second, SPECULAR its third where it has one) over gradients of diffuse and
// specular colour.
Scene UnboundScene(uint64_t seed, int index) {
    Scene s = PlainQuad(seed, 0, 0);
    Gradients(s);
    s.stageTexture[0] = -1;
    s.textures.clear();
    const int op = index % kStageOperationCount;
    // The operations that add a colour are colour operations only: their alpha case reads
    // the texture's alpha replicated on the colour side instead.
    const bool colorOnly = kStageOperations[op] >= D3DTOP_MODULATEALPHA_ADDCOLOR &&
                           kStageOperations[op] <= D3DTOP_MODULATEINVCOLOR_ADDALPHA;
    const bool replicate = (index / kStageOperationCount) % 2 == 1 && colorOnly;
    const bool alpha = (index / kStageOperationCount) % 2 == 1 && !colorOnly;
    const int stage = index / (2 * kStageOperationCount);
    if (stage == 1) {
        DWORD* t0 = s.stage[0];
        t0[D3DTSS_COLORARG1] = D3DTA_TFACTOR;
        t0[D3DTSS_ALPHAARG1] = D3DTA_TFACTOR;
        s.stage[1][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
        s.stage[1][D3DTSS_COLORARG1] = D3DTA_CURRENT;
        s.stage[1][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
        s.stage[1][D3DTSS_ALPHAARG1] = D3DTA_CURRENT;
    }
    DWORD* t = s.stage[stage];
    const DWORD type = alpha ? D3DTSS_ALPHAOP : D3DTSS_COLOROP;
    t[type] = kStageOperations[op];
    t[alpha ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1] =
        D3DTA_TEXTURE | (replicate ? D3DTA_ALPHAREPLICATE : 0);
    t[alpha ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
    t[alpha ? D3DTSS_ALPHAARG0 : D3DTSS_COLORARG0] = D3DTA_SPECULAR;
    if (alpha) {
        if (stage == 1) {
            s.stage[2][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
            s.stage[2][D3DTSS_COLORARG1] = D3DTA_CURRENT | D3DTA_ALPHAREPLICATE;
            s.stage[2][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
            s.stage[2][D3DTSS_ALPHAARG1] = D3DTA_CURRENT;
        } else {
            ShowAlphaAsGrey(s);
        }
    }
    return s;
}

} // namespace

int DirectedSceneCount() {
    return kDirectedCases;
}

Scene DirectedScene(uint64_t seed) {
    const int index = static_cast<int>(seed - kDirectedSeedBase);
    Scene s = PlainQuad(seed, 0x80402010, 0xFF102030);
    DWORD* t0 = s.stage[0];
    switch (index) {
    case 0: // the default stage 0 (MODULATE texture, current; SELECTARG1 texture), no texture
        t0[D3DTSS_COLOROP] = D3DTOP_MODULATE;
        t0[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t0[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ShowAlphaByBlending(s);
        break;
    case 1: // an unbound texture as the second argument
        t0[D3DTSS_COLOROP] = D3DTOP_SUBTRACT;
        t0[D3DTSS_COLORARG1] = D3DTA_DIFFUSE | D3DTA_COMPLEMENT;
        t0[D3DTSS_COLORARG2] = D3DTA_TEXTURE | D3DTA_COMPLEMENT;
        break;
    case 2: // a vertex without a specular colour read as an argument, lighting off
        DropQuadColour(s, offsetof(QuadVertex, specular),
                       D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        t0[D3DTSS_COLORARG1] = D3DTA_SPECULAR;
        break;
    default:
        if (index >= kFirstSpecularSumCase) {
            const DWORD* c = kSpecularSumCases[index - kFirstSpecularSumCase];
            s = LitGrid(seed, D3DLIGHT_DIRECTIONAL, 12.0f, false);
            s.render[D3DRS_TEXTUREFACTOR] = 0xFF202020;
            if ((c[1] & D3DTA_SELECTMASK) == D3DTA_TEXTURE)
                TextureOnStage0(s, {D3DFMT_X8R8G8B8, 8, 8, 1, 1, {0xFF604020, 0xFF204060, 0, 0}},
                                c[0]);
            s.stage[0][D3DTSS_COLOROP] = c[0];
            s.stage[0][D3DTSS_COLORARG1] = c[1];
            s.stage[0][D3DTSS_COLORARG2] = c[2];
            break;
        }
        if (index >= kFirstUnboundCase)
            return UnboundScene(seed, index - kFirstUnboundCase);
        if (index >= kFirstFogCase)
            return FogScene(seed, kFogCases[index - kFirstFogCase]);
        if (index >= kFirstAlphaDotCase) {
            const DWORD* args = kAlphaDotArguments[index - kFirstAlphaDotCase];
            Gradients(s);
            t0[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
            t0[D3DTSS_COLORARG1] = D3DTA_DIFFUSE;
            t0[D3DTSS_ALPHAOP] = D3DTOP_DOTPRODUCT3;
            t0[D3DTSS_ALPHAARG1] = args[0];
            t0[D3DTSS_ALPHAARG2] = args[1];
            ShowAlphaAsGrey(s);
            break;
        }
        if (index >= kFirstMaxMipCase) {
            const MaxMipCase& c = kMaxMipCases[index - kFirstMaxMipCase];
            TextureOnStage0(s,
                            {D3DFMT_X8R8G8B8,
                             c.side,
                             c.side,
                             c.levels,
                             1,
                             {0xFFC08040, 0xFF4080C0, 0xFF20E020, 0xFFE02020}},
                            D3DTOP_SELECTARG1);
            t0[D3DTSS_MAGFILTER] = c.mag;
            t0[D3DTSS_MINFILTER] = c.min;
            t0[D3DTSS_MIPFILTER] = c.mip;
            t0[D3DTSS_MAXMIPLEVEL] = c.maxMip;
            break;
        }
        if (index >= kFirstProjectedCase) {
            // Projected coordinates: the 2-D set made (u, v, 0, 1 + 3u) by the stage's
            // transform and divided by its last, over a perspective grid, unlit.
            s = LitGrid(seed, D3DLIGHT_DIRECTIONAL, 0.0f, false);
            s.render[D3DRS_LIGHTING] = FALSE;
            TextureOnStage0(s, {D3DFMT_X8R8G8B8, 32, 32, 1, 2, {0xFFC08040, 0xFF4080C0, 0, 0}},
                            D3DTOP_SELECTARG1);
            t0[D3DTSS_MAGFILTER] = D3DTEXF_LINEAR;
            t0[D3DTSS_MINFILTER] = D3DTEXF_LINEAR;
            t0[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT4 | D3DTTFF_PROJECTED;
            D3DMATRIX& m = s.textureTransform[0];
            m._33 = 0.0f;
            m._14 = 3.0f;
            m._34 = 1.0f;
            break;
        }
        if (index >= kFirstLitCase) {
            // Lighting: each light type, specular power 0 and not, local and distant viewer.
            const int lit = index - kFirstLitCase;
            static const D3DLIGHTTYPE kTypes[] = {D3DLIGHT_DIRECTIONAL, D3DLIGHT_DIRECTIONAL,
                                                  D3DLIGHT_DIRECTIONAL, D3DLIGHT_DIRECTIONAL,
                                                  D3DLIGHT_POINT,       D3DLIGHT_SPOT,
                                                  D3DLIGHT_POINT,       D3DLIGHT_DIRECTIONAL};
            s = LitGrid(seed, kTypes[lit], lit % 2 == 0 ? 0.0f : 12.0f, lit < 2 || lit >= 4);
            if (lit >= 6) {
                // With a texture, modulated, as a textured lit model draws.
                TextureOnStage0(s, {D3DFMT_X8R8G8B8, 8, 8, 1, 1, {0xFFC08040, 0xFF4080C0, 0, 0}},
                                D3DTOP_MODULATE);
                t0[D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
            }
            break;
        }
        [[fallthrough]];
    case 3: { // each operation on the colour side, then on the alpha side
        const int op = (index - kFixedCases) / 2;
        // The four operations that add a colour are colour operations only: their second
        // case takes replicated alpha instead.
        const bool colorOnly = kStageOperations[op] >= D3DTOP_MODULATEALPHA_ADDCOLOR &&
                               kStageOperations[op] <= D3DTOP_MODULATEINVCOLOR_ADDALPHA;
        const bool second = (index - kFixedCases) % 2 == 1;
        const bool alpha = second && !colorOnly;
        Gradients(s);
        const DWORD type = alpha ? D3DTSS_ALPHAOP : D3DTSS_COLOROP;
        t0[type] = kStageOperations[op];
        t0[type + 1] = second && colorOnly ? D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE : D3DTA_TEXTURE;
        t0[type + 2] = D3DTA_DIFFUSE;
        t0[alpha ? D3DTSS_ALPHAARG0 : D3DTSS_COLORARG0] = D3DTA_SPECULAR;
        if (alpha)
            ShowAlphaAsGrey(s);
        break;
    }
    }
    return s;
}

} // namespace differential
