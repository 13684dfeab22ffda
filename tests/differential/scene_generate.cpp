// The seeded random scenes: vertex formats, lighting, material sources, texture stages,
// samplers, texture coordinates and transforms, alpha test, blending, depth, culling, fill
// modes, viewports and clears. Only states whose result Direct3D 8 defines are drawn; states
// the documentation leaves undefined (an alpha operation disabled under an enabled colour
// operation, coordinate generation on pre-transformed vertices) are not generated.
#include "scene.h"

#include "adjudicated.h"
#include "rng.h"

#include <cmath>
#include <cstring>

namespace differential {

const D3DRENDERSTATETYPE kSceneRenderStates[] = {
    D3DRS_ZENABLE,
    D3DRS_FILLMODE,
    D3DRS_SHADEMODE,
    D3DRS_ZWRITEENABLE,
    D3DRS_ALPHATESTENABLE,
    D3DRS_LASTPIXEL,
    D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,
    D3DRS_CULLMODE,
    D3DRS_ZFUNC,
    D3DRS_ALPHAREF,
    D3DRS_ALPHAFUNC,
    D3DRS_DITHERENABLE,
    D3DRS_ALPHABLENDENABLE,
    D3DRS_FOGENABLE,
    D3DRS_SPECULARENABLE,
    D3DRS_STENCILENABLE,
    D3DRS_TEXTUREFACTOR,
    D3DRS_CLIPPING,
    D3DRS_LIGHTING,
    D3DRS_AMBIENT,
    D3DRS_COLORVERTEX,
    D3DRS_LOCALVIEWER,
    D3DRS_NORMALIZENORMALS,
    D3DRS_DIFFUSEMATERIALSOURCE,
    D3DRS_SPECULARMATERIALSOURCE,
    D3DRS_AMBIENTMATERIALSOURCE,
    D3DRS_EMISSIVEMATERIALSOURCE,
    D3DRS_VERTEXBLEND,
    D3DRS_MULTISAMPLEANTIALIAS,
    D3DRS_COLORWRITEENABLE,
    D3DRS_BLENDOP,
    D3DRS_FOGCOLOR,
    D3DRS_FOGTABLEMODE,
    D3DRS_FOGSTART,
    D3DRS_FOGEND,
    D3DRS_FOGDENSITY,
    D3DRS_RANGEFOGENABLE,
    D3DRS_FOGVERTEXMODE,
};
const int kSceneRenderStateCount = sizeof(kSceneRenderStates) / sizeof(kSceneRenderStates[0]);

const D3DTEXTURESTAGESTATETYPE kSceneStageStates[] = {
    D3DTSS_COLOROP,       D3DTSS_COLORARG1,   D3DTSS_COLORARG2,
    D3DTSS_ALPHAOP,       D3DTSS_ALPHAARG1,   D3DTSS_ALPHAARG2,
    D3DTSS_TEXCOORDINDEX, D3DTSS_ADDRESSU,    D3DTSS_ADDRESSV,
    D3DTSS_BORDERCOLOR,   D3DTSS_MAGFILTER,   D3DTSS_MINFILTER,
    D3DTSS_MIPFILTER,     D3DTSS_MAXMIPLEVEL, D3DTSS_TEXTURETRANSFORMFLAGS,
    D3DTSS_COLORARG0,     D3DTSS_ALPHAARG0,   D3DTSS_RESULTARG,
};
const int kSceneStageStateCount = sizeof(kSceneStageStates) / sizeof(kSceneStageStates[0]);

UINT VertexSize(DWORD fvf) {
    UINT size = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW ? 16 : 12;
    if (fvf & D3DFVF_NORMAL)
        size += 12;
    if (fvf & D3DFVF_PSIZE)
        size += 4;
    if (fvf & D3DFVF_DIFFUSE)
        size += 4;
    if (fvf & D3DFVF_SPECULAR)
        size += 4;
    const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (UINT set = 0; set < sets; ++set) {
        switch ((fvf >> (16 + set * 2)) & 3) {
        case D3DFVF_TEXTUREFORMAT1:
            size += 4;
            break;
        case D3DFVF_TEXTUREFORMAT3:
            size += 12;
            break;
        case D3DFVF_TEXTUREFORMAT4:
            size += 16;
            break;
        default:
            size += 8;
            break;
        }
    }
    return size;
}

const DWORD kStageOperations[] = {
    D3DTOP_SELECTARG1,
    D3DTOP_SELECTARG2,
    D3DTOP_MODULATE,
    D3DTOP_MODULATE2X,
    D3DTOP_MODULATE4X,
    D3DTOP_ADD,
    D3DTOP_ADDSIGNED,
    D3DTOP_ADDSIGNED2X,
    D3DTOP_SUBTRACT,
    D3DTOP_ADDSMOOTH,
    D3DTOP_BLENDDIFFUSEALPHA,
    D3DTOP_BLENDTEXTUREALPHA,
    D3DTOP_BLENDFACTORALPHA,
    D3DTOP_BLENDTEXTUREALPHAPM,
    D3DTOP_BLENDCURRENTALPHA,
    D3DTOP_MODULATEALPHA_ADDCOLOR,
    D3DTOP_MODULATECOLOR_ADDALPHA,
    D3DTOP_MODULATEINVALPHA_ADDCOLOR,
    D3DTOP_MODULATEINVCOLOR_ADDALPHA,
    D3DTOP_DOTPRODUCT3,
    D3DTOP_MULTIPLYADD,
    D3DTOP_LERP,
};
const int kStageOperationCount = sizeof(kStageOperations) / sizeof(kStageOperations[0]);

D3DMATRIX IdentityMatrix() {
    D3DMATRIX m;
    std::memset(&m, 0, sizeof(m));
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

void AppendGridTriangles(DrawDesc& draw, int n, bool reversed) {
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            const uint32_t forward[6] = {a, b, c, b, d, c}, backward[6] = {a, c, b, b, c, d};
            const uint32_t* tri = reversed ? backward : forward;
            draw.indices.insert(draw.indices.end(), tri, tri + 6);
            draw.primitives += 2;
        }
}

void DisableStage(Scene& s, int stage) {
    DWORD* t = s.stage[stage];
    s.stageTexture[stage] = -1;
    s.textureTransform[stage] = IdentityMatrix();
    t[D3DTSS_COLOROP] = D3DTOP_DISABLE;
    t[D3DTSS_ALPHAOP] = D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    t[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    t[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(stage);
    t[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
    t[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    t[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
    t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
    t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    t[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
}

int Scene::activeStages() const {
    int count = 0;
    while (count < kStages && stage[count][D3DTSS_COLOROP] != D3DTOP_DISABLE)
        ++count;
    return count;
}

int Scene::enabledLights() const {
    int count = 0;
    for (int i = 0; i < kLights; ++i)
        count += lightEnabled[i] ? 1 : 0;
    return count;
}

namespace {

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX out;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row][k] * b.m[k][column];
            out.m[row][column] = sum;
        }
    return out;
}

// Fills v with a random direction of n components, uniform over the unit sphere (square roots
// only).
void RandomUnit(Rng& rng, float* v, int n) {
    float length = 0.0f;
    do {
        length = 0.0f;
        for (int i = 0; i < n; ++i) {
            v[i] = rng.Uniform(-1.0f, 1.0f);
            length += v[i] * v[i];
        }
    } while (length < 0.01f || length > 1.0f);
    const float s = 1.0f / std::sqrt(length);
    for (int i = 0; i < n; ++i)
        v[i] *= s;
}

// A rotation from a random unit quaternion.
D3DMATRIX RandomRotation(Rng& rng) {
    float q[4];
    RandomUnit(rng, q, 4);
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    D3DMATRIX m = IdentityMatrix();
    m._11 = 1 - 2 * (y * y + z * z);
    m._12 = 2 * (x * y + z * w);
    m._13 = 2 * (x * z - y * w);
    m._21 = 2 * (x * y - z * w);
    m._22 = 1 - 2 * (x * x + z * z);
    m._23 = 2 * (y * z + x * w);
    m._31 = 2 * (x * z + y * w);
    m._32 = 2 * (y * z - x * w);
    m._33 = 1 - 2 * (x * x + y * y);
    return m;
}

D3DVECTOR RandomDirection(Rng& rng) {
    float v[3];
    RandomUnit(rng, v, 3);
    return D3DVECTOR{v[0], v[1], v[2]};
}

D3DCOLORVALUE RandomColor(Rng& rng, float high = 1.0f) {
    return D3DCOLORVALUE{rng.Uniform(0.0f, high), rng.Uniform(0.0f, high), rng.Uniform(0.0f, high),
                         rng.Uniform(0.0f, 1.0f)};
}

D3DCOLORVALUE Gray(float v, float a = 1.0f) {
    return D3DCOLORVALUE{v, v, v, a};
}

DWORD RandomArgument(Rng& rng, bool allowTemp) {
    static const DWORD kBase[] = {D3DTA_DIFFUSE, D3DTA_CURRENT,  D3DTA_TEXTURE, D3DTA_TEXTURE,
                                  D3DTA_TFACTOR, D3DTA_SPECULAR, D3DTA_TEMP};
    DWORD arg = kBase[rng.Below(allowTemp ? 7 : 6)];
    const uint32_t modifier = rng.Below(8);
    if (modifier == 5)
        arg |= D3DTA_COMPLEMENT;
    else if (modifier == 6)
        arg |= D3DTA_ALPHAREPLICATE;
    else if (modifier == 7)
        arg |= D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE;
    return arg;
}

DWORD RandomOperation(Rng& rng) {
    return kStageOperations[rng.Below(kStageOperationCount)];
}

bool IsColorOnlyOperation(DWORD op) {
    return op == D3DTOP_MODULATEALPHA_ADDCOLOR || op == D3DTOP_MODULATECOLOR_ADDALPHA ||
           op == D3DTOP_MODULATEINVALPHA_ADDCOLOR || op == D3DTOP_MODULATEINVCOLOR_ADDALPHA;
}

TextureDesc RandomTexture(Rng& rng) {
    static const D3DFORMAT kFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,
                                         D3DFMT_A4R4G4B4, D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,
                                         D3DFMT_A1R5G5B5};
    static const UINT kSizes[] = {4, 8, 16, 32};
    TextureDesc t;
    t.format = rng.Pick(kFormats);
    t.width = rng.Pick(kSizes);
    t.height = rng.Chance(70) ? t.width : rng.Pick(kSizes);
    t.levels = rng.Chance(60) ? 1 : 0; // 0: the full chain
    t.pattern = rng.Range(0, 2);
    for (uint32_t& c : t.colors)
        c = rng.Color();
    return t;
}

struct Vertex {
    float position[4];
    float normal[3];
    D3DCOLOR diffuse, specular;
    float tex[8][4];
};

void Append(std::vector<uint8_t>& out, const void* data, size_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + bytes);
}

void Pack(const Scene& scene, const Vertex& v, std::vector<uint8_t>& out) {
    const DWORD fvf = scene.fvf;
    Append(out, v.position, scene.transformed() ? 16 : 12);
    if (fvf & D3DFVF_NORMAL)
        Append(out, v.normal, 12);
    if (fvf & D3DFVF_PSIZE) {
        const float size = 1.0f;
        Append(out, &size, 4);
    }
    if (fvf & D3DFVF_DIFFUSE)
        Append(out, &v.diffuse, 4);
    if (fvf & D3DFVF_SPECULAR)
        Append(out, &v.specular, 4);
    for (int set = 0; set < scene.texCoordSets(); ++set) {
        int floats = 2;
        switch ((fvf >> (16 + set * 2)) & 3) {
        case D3DFVF_TEXTUREFORMAT1:
            floats = 1;
            break;
        case D3DFVF_TEXTUREFORMAT3:
            floats = 3;
            break;
        case D3DFVF_TEXTUREFORMAT4:
            floats = 4;
            break;
        default:
            break;
        }
        Append(out, v.tex[set], 4 * floats);
    }
}

// Vertex attributes other than the position, shared by every kind of geometry.
void Decorate(Rng& rng, Vertex& v, bool unitNormals) {
    D3DVECTOR n = RandomDirection(rng);
    const float scale = unitNormals ? 1.0f : rng.Uniform(0.3f, 2.5f);
    v.normal[0] = n.x * scale;
    v.normal[1] = n.y * scale;
    v.normal[2] = n.z * scale;
    v.diffuse = rng.Color();
    v.specular = rng.Color();
    for (auto& set : v.tex)
        for (float& c : set)
            c = rng.Uniform(-1.5f, 2.5f);
}

// A smooth patch (a bump over a grid) drawn as a triangle list: gives lighting and texture
// gradients over many vertices.
void Patch(Rng& rng, const Scene& scene, DrawDesc& draw, bool unitNormals) {
    const int n = rng.Range(3, 7);
    const float height = rng.Uniform(-0.8f, 0.8f);
    const float u0 = rng.Uniform(-1.0f, 1.0f), v0 = rng.Uniform(-1.0f, 1.0f);
    const float du = rng.Uniform(0.5f, 3.0f), dv = rng.Uniform(0.5f, 3.0f);
    std::vector<Vertex> grid;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            Vertex v;
            Decorate(rng, v, true);
            const float x = -1.0f + 2.0f * i / n, y = -1.0f + 2.0f * j / n;
            const float bump = 1.0f - 0.5f * (x * x + y * y);
            v.position[0] = x;
            v.position[1] = y;
            v.position[2] = height * bump;
            v.position[3] = 1.0f;
            // The gradient of the bump gives the normal.
            float nx = height * x, ny = height * y, nz = -1.0f;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            const float scale = unitNormals ? 1.0f / length : 1.7f / length;
            v.normal[0] = nx * scale;
            v.normal[1] = ny * scale;
            v.normal[2] = nz * scale;
            for (int set = 0; set < 8; ++set) {
                v.tex[set][0] = u0 + du * i / n;
                v.tex[set][1] = v0 + dv * j / n;
                v.tex[set][2] = 0.5f + 0.5f * x;
                v.tex[set][3] = 1.0f + 0.25f * y;
            }
            grid.push_back(v);
        }
    draw.type = D3DPT_TRIANGLELIST;
    draw.primitives = 0;
    for (const Vertex& v : grid)
        Pack(scene, v, draw.vertices);
    draw.vertexCount = static_cast<UINT>(grid.size());
    AppendGridTriangles(draw, n, true);
}

// A few loose triangles, a strip or a fan, or lines and points.
void Loose(Rng& rng, const Scene& scene, DrawDesc& draw, bool unitNormals) {
    static const D3DPRIMITIVETYPE kTypes[] = {
        D3DPT_TRIANGLELIST, D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN,
        D3DPT_TRIANGLELIST, D3DPT_LINELIST,     D3DPT_LINESTRIP,     D3DPT_POINTLIST};
    draw.type = rng.Chance(85) ? kTypes[rng.Below(5)] : kTypes[5 + rng.Below(3)];
    switch (draw.type) {
    case D3DPT_TRIANGLELIST:
        draw.primitives = rng.Range(1, 4);
        draw.vertexCount = draw.primitives * 3;
        break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        draw.primitives = rng.Range(1, 5);
        draw.vertexCount = draw.primitives + 2;
        break;
    case D3DPT_LINELIST:
        draw.primitives = rng.Range(1, 6);
        draw.vertexCount = draw.primitives * 2;
        break;
    case D3DPT_LINESTRIP:
        draw.primitives = rng.Range(1, 6);
        draw.vertexCount = draw.primitives + 1;
        break;
    default:
        draw.primitives = rng.Range(1, 12);
        draw.vertexCount = draw.primitives;
        break;
    }
    const float cx = rng.Uniform(-0.5f, 0.5f), cy = rng.Uniform(-0.5f, 0.5f);
    for (UINT i = 0; i < draw.vertexCount; ++i) {
        Vertex v;
        Decorate(rng, v, unitNormals);
        if (scene.transformed()) {
            // Screen space, some vertices past the edges; z inside the depth range.
            v.position[0] = rng.Uniform(-8.0f, kWidth + 8.0f);
            v.position[1] = rng.Uniform(-8.0f, kHeight + 8.0f);
            v.position[2] = rng.Uniform(0.0f, 1.0f);
            v.position[3] = rng.Uniform(0.2f, 2.0f);
        } else {
            v.position[0] = cx + rng.Uniform(-1.3f, 1.3f);
            v.position[1] = cy + rng.Uniform(-1.3f, 1.3f);
            v.position[2] = rng.Uniform(-1.0f, 1.0f);
            v.position[3] = 1.0f;
        }
        Pack(scene, v, draw.vertices);
    }
    if (draw.type == D3DPT_TRIANGLEFAN && !scene.transformed()) {
        // Keep fans convex-ish: the first vertex in the middle.
    }
}

void RandomLight(Rng& rng, D3DLIGHT8& light) {
    std::memset(&light, 0, sizeof(light));
    static const D3DLIGHTTYPE kTypes[] = {D3DLIGHT_POINT, D3DLIGHT_SPOT, D3DLIGHT_DIRECTIONAL};
    light.Type = rng.Pick(kTypes);
    light.Diffuse = RandomColor(rng, 1.2f);
    light.Specular = rng.Chance(70) ? RandomColor(rng, 1.2f) : Gray(1.0f);
    light.Ambient = rng.Chance(50) ? RandomColor(rng, 0.4f) : Gray(0.0f, 0.0f);
    light.Position =
        D3DVECTOR{rng.Uniform(-3.0f, 3.0f), rng.Uniform(-3.0f, 3.0f), rng.Uniform(-4.0f, 1.0f)};
    light.Direction = RandomDirection(rng);
    if (light.Type != D3DLIGHT_DIRECTIONAL) {
        // Toward the scene, more or less.
        light.Direction.z = light.Direction.z < 0.0f ? -light.Direction.z : light.Direction.z;
        light.Range = rng.Chance(70) ? rng.Uniform(3.0f, 20.0f) : rng.Uniform(1.0f, 4.0f);
        light.Attenuation0 = rng.Chance(30) ? 1.0f : rng.Uniform(0.0f, 1.0f);
        light.Attenuation1 = rng.Chance(50) ? 0.0f : rng.Uniform(0.0f, 0.5f);
        light.Attenuation2 = rng.Chance(60) ? 0.0f : rng.Uniform(0.0f, 0.2f);
        if (light.Attenuation0 + light.Attenuation1 + light.Attenuation2 < 0.05f)
            light.Attenuation0 = 0.25f;
    }
    if (light.Type == D3DLIGHT_SPOT) {
        light.Phi = rng.Uniform(0.3f, 3.0f);
        light.Theta = rng.Uniform(0.0f, light.Phi);
        light.Falloff = rng.Chance(50) ? 1.0f : rng.Uniform(0.2f, 3.0f);
    }
}

// Fog in a share of the scenes: pixel fog, vertex fog (on depth or on range) or, with both
// modes NONE, the factor the vertices' specular alpha carries; each formula; start and end
// about the objects' camera depth (3 to 4.5), or in device depth [0, 1] for pixel fog on z.
void RandomFog(Rng& rng, Scene& s) {
    if (!rng.Chance(30))
        return;
    DWORD* r = s.render;
    static const DWORD kModes[] = {D3DFOG_LINEAR, D3DFOG_EXP, D3DFOG_EXP2};
    r[D3DRS_FOGENABLE] = TRUE;
    r[D3DRS_FOGCOLOR] = rng.Color() | 0xFF000000u;
    const uint32_t kind = rng.Below(100);
    r[D3DRS_FOGTABLEMODE] = kind < 40 ? rng.Pick(kModes) : static_cast<DWORD>(D3DFOG_NONE);
    r[D3DRS_FOGVERTEXMODE] =
        kind >= 40 && kind < 85 ? rng.Pick(kModes) : static_cast<DWORD>(D3DFOG_NONE);
    r[D3DRS_RANGEFOGENABLE] = rng.Chance(50) ? TRUE : FALSE;
    const bool deviceDepth =
        s.transformed() && r[D3DRS_FOGTABLEMODE] != D3DFOG_NONE && s.projection._34 == 0.0f;
    const float start = deviceDepth ? rng.Uniform(0.0f, 0.6f) : rng.Uniform(0.0f, 3.5f);
    const float end = start + (deviceDepth ? rng.Uniform(0.2f, 1.0f) : rng.Uniform(0.5f, 5.0f));
    r[D3DRS_FOGSTART] = FloatBits(start);
    r[D3DRS_FOGEND] = FloatBits(end);
    r[D3DRS_FOGDENSITY] = FloatBits(rng.Uniform(0.05f, 0.6f));
}

} // namespace

Scene GenerateScene(uint64_t seed) {
    if (seed & kRepeatBit) {
        Scene s = GenerateScene(seed & ~kRepeatBit);
        s.seed = seed;
        return s;
    }
    if (seed & kResolvedBit) {
        const Scene base =
            GenerateScene(seed & ~(kResolvedBit | kResolvedCaseMask | kAlphaShiftMask));
        const uint64_t resolution = (seed & kResolvedCaseMask) >> kResolvedCaseShift;
        Scene s = resolution == 0 ? ResolvedScene(base)
                  : resolution == kUnresolved
                      ? base
                      : ResolvedByCase(base, static_cast<int>(resolution) - 1);
        const uint64_t shift = (seed & kAlphaShiftMask) >> kAlphaShiftShift;
        if (shift != 0)
            s = ShiftedAlphaReference(s, shift == 1 ? -1 : 1);
        s.seed = seed;
        return s;
    }
    const int variant = static_cast<int>(seed >> kVariantShift);
    if (variant != 0) {
        Scene s = VariantScene(GenerateScene(seed & ((1ull << kVariantShift) - 1)), variant);
        s.seed = seed;
        return s;
    }
    if (seed >= kDirectedSeedBase)
        return DirectedScene(seed);
    Rng rng(seed * 0x2545F4914F6CDD1Dull + 1);
    Scene s;
    std::memset(s.render, 0, sizeof(s.render));
    std::memset(s.stage, 0, sizeof(s.stage));
    s.seed = seed;

    // Vertex format.
    const bool transformed = rng.Chance(25);
    DWORD fvf = transformed ? D3DFVF_XYZRHW : D3DFVF_XYZ;
    if (!transformed && rng.Chance(80))
        fvf |= D3DFVF_NORMAL;
    if (rng.Chance(5))
        fvf |= D3DFVF_PSIZE;
    if (rng.Chance(65))
        fvf |= D3DFVF_DIFFUSE;
    if (rng.Chance(45))
        fvf |= D3DFVF_SPECULAR;
    const int sets = rng.Chance(15) ? 0 : rng.Range(1, rng.Chance(70) ? 2 : 8);
    fvf |= static_cast<DWORD>(sets) << D3DFVF_TEXCOUNT_SHIFT;
    for (int set = 0; set < sets; ++set) {
        if (rng.Chance(25)) {
            static const DWORD kSizes[] = {D3DFVF_TEXTUREFORMAT1, D3DFVF_TEXTUREFORMAT3,
                                           D3DFVF_TEXTUREFORMAT4};
            fvf |= rng.Pick(kSizes) << (16 + set * 2);
        }
    }
    s.fvf = fvf;
    s.stride = VertexSize(fvf);

    // Render states.
    DWORD* r = s.render;
    r[D3DRS_ZENABLE] = rng.Chance(75) ? D3DZB_TRUE : D3DZB_FALSE;
    r[D3DRS_FILLMODE] =
        rng.Chance(90) ? D3DFILL_SOLID : (rng.Chance(50) ? D3DFILL_WIREFRAME : D3DFILL_POINT);
    r[D3DRS_SHADEMODE] = rng.Chance(80) ? D3DSHADE_GOURAUD : D3DSHADE_FLAT;
    r[D3DRS_ZWRITEENABLE] = rng.Chance(80) ? TRUE : FALSE;
    r[D3DRS_ALPHATESTENABLE] = rng.Chance(25) ? TRUE : FALSE;
    r[D3DRS_LASTPIXEL] = TRUE;
    static const DWORD kBlends[] = {
        D3DBLEND_ZERO,           D3DBLEND_ONE,          D3DBLEND_SRCCOLOR,    D3DBLEND_INVSRCCOLOR,
        D3DBLEND_SRCALPHA,       D3DBLEND_INVSRCALPHA,  D3DBLEND_DESTALPHA,   D3DBLEND_INVDESTALPHA,
        D3DBLEND_DESTCOLOR,      D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHASAT, D3DBLEND_BOTHSRCALPHA,
        D3DBLEND_BOTHINVSRCALPHA};
    r[D3DRS_ALPHABLENDENABLE] = rng.Chance(35) ? TRUE : FALSE;
    r[D3DRS_SRCBLEND] =
        r[D3DRS_ALPHABLENDENABLE] ? rng.Pick(kBlends) : static_cast<DWORD>(D3DBLEND_ONE);
    r[D3DRS_DESTBLEND] =
        r[D3DRS_ALPHABLENDENABLE] ? kBlends[rng.Below(11)] : static_cast<DWORD>(D3DBLEND_ZERO);
    static const DWORD kBlendOps[] = {D3DBLENDOP_ADD,      D3DBLENDOP_ADD,         D3DBLENDOP_ADD,
                                      D3DBLENDOP_SUBTRACT, D3DBLENDOP_REVSUBTRACT, D3DBLENDOP_MIN,
                                      D3DBLENDOP_MAX};
    r[D3DRS_BLENDOP] = rng.Pick(kBlendOps);
    static const DWORD kCulls[] = {D3DCULL_NONE, D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW};
    r[D3DRS_CULLMODE] = rng.Pick(kCulls);
    static const DWORD kCompares[] = {D3DCMP_NEVER,        D3DCMP_LESS,    D3DCMP_EQUAL,
                                      D3DCMP_LESSEQUAL,    D3DCMP_GREATER, D3DCMP_NOTEQUAL,
                                      D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
    r[D3DRS_ZFUNC] = rng.Chance(60) ? static_cast<DWORD>(D3DCMP_LESSEQUAL) : rng.Pick(kCompares);
    r[D3DRS_ALPHAREF] = rng.Below(256);
    r[D3DRS_ALPHAFUNC] = rng.Pick(kCompares);
    r[D3DRS_DITHERENABLE] = FALSE;
    r[D3DRS_FOGENABLE] = FALSE;
    r[D3DRS_FOGEND] = FloatBits(1.0f);
    r[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    r[D3DRS_SPECULARENABLE] = rng.Chance(45) ? TRUE : FALSE;
    r[D3DRS_STENCILENABLE] = FALSE;
    r[D3DRS_TEXTUREFACTOR] = rng.Color();
    r[D3DRS_CLIPPING] = TRUE;
    r[D3DRS_LIGHTING] = rng.Chance(65) ? TRUE : FALSE;
    r[D3DRS_AMBIENT] = rng.Chance(60) ? (rng.Color() & 0xFF3F3F3Fu) : 0;
    r[D3DRS_COLORVERTEX] = rng.Chance(60) ? TRUE : FALSE;
    r[D3DRS_LOCALVIEWER] = rng.Chance(50) ? TRUE : FALSE;
    r[D3DRS_NORMALIZENORMALS] = rng.Chance(50) ? TRUE : FALSE;
    static const DWORD kSources[] = {D3DMCS_MATERIAL, D3DMCS_COLOR1, D3DMCS_COLOR2};
    r[D3DRS_DIFFUSEMATERIALSOURCE] = rng.Pick(kSources);
    r[D3DRS_SPECULARMATERIALSOURCE] = rng.Pick(kSources);
    r[D3DRS_AMBIENTMATERIALSOURCE] = rng.Pick(kSources);
    r[D3DRS_EMISSIVEMATERIALSOURCE] =
        rng.Chance(60) ? static_cast<DWORD>(D3DMCS_MATERIAL) : rng.Pick(kSources);
    r[D3DRS_VERTEXBLEND] = D3DVBF_DISABLE;
    r[D3DRS_MULTISAMPLEANTIALIAS] = FALSE;
    r[D3DRS_COLORWRITEENABLE] = rng.Chance(85) ? 0xF : rng.Below(16);

    // Material and lights.
    s.material.Diffuse = RandomColor(rng);
    s.material.Ambient = RandomColor(rng);
    s.material.Specular = RandomColor(rng);
    s.material.Emissive = rng.Chance(40) ? RandomColor(rng, 0.5f) : Gray(0.0f, 0.0f);
    s.material.Power = rng.Chance(20) ? 0.0f : rng.Uniform(1.0f, 60.0f);
    const int lights = rng.Chance(15) ? 0 : rng.Range(1, rng.Chance(70) ? 3 : 8);
    for (int i = 0; i < kLights; ++i) {
        RandomLight(rng, s.lights[i]);
        s.lightEnabled[i] = i < lights;
    }

    // Transforms: a camera looking down +z at the object about the origin.
    s.world = RandomRotation(rng);
    const float scale = rng.Uniform(0.6f, 1.4f);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            s.world.m[row][column] *= scale;
    s.world._41 = rng.Uniform(-0.4f, 0.4f);
    s.world._42 = rng.Uniform(-0.4f, 0.4f);
    s.world._43 = rng.Uniform(-0.5f, 0.5f);
    s.view = IdentityMatrix();
    s.view._43 = rng.Uniform(3.0f, 4.5f);
    if (rng.Chance(40))
        s.view = Multiply(RandomRotation(rng), s.view);
    s.view._43 = s.view._43 < 2.5f ? 3.0f : s.view._43;
    const float zn = rng.Uniform(0.5f, 1.5f), zf = rng.Uniform(6.0f, 20.0f);
    const float cot = rng.Uniform(1.4f, 2.6f);
    std::memset(&s.projection, 0, sizeof(s.projection));
    s.projection._11 = cot;
    s.projection._22 = cot;
    s.projection._33 = zf / (zf - zn);
    s.projection._34 = 1.0f;
    s.projection._43 = -zn * zf / (zf - zn);

    // Texture stages.
    const int stages = rng.Chance(10) ? 0 : rng.Range(1, rng.Chance(75) ? 3 : 8);
    bool tempWritten = false;
    for (int stage = 0; stage < kStages; ++stage) {
        DWORD* t = s.stage[stage];
        DisableStage(s, stage);
        if (stage >= stages)
            continue;
        t[D3DTSS_COLOROP] = RandomOperation(rng);
        do
            t[D3DTSS_ALPHAOP] = RandomOperation(rng);
        while (IsColorOnlyOperation(t[D3DTSS_ALPHAOP]));
        t[D3DTSS_COLORARG0] = RandomArgument(rng, tempWritten);
        t[D3DTSS_COLORARG1] = RandomArgument(rng, tempWritten);
        t[D3DTSS_COLORARG2] = RandomArgument(rng, tempWritten);
        t[D3DTSS_ALPHAARG0] = RandomArgument(rng, tempWritten);
        t[D3DTSS_ALPHAARG1] = RandomArgument(rng, tempWritten);
        t[D3DTSS_ALPHAARG2] = RandomArgument(rng, tempWritten);
        if (stage + 1 < stages && rng.Chance(20)) {
            t[D3DTSS_RESULTARG] = D3DTA_TEMP;
            tempWritten = true;
        }
        if (rng.Chance(80)) {
            s.stageTexture[stage] = static_cast<int>(s.textures.size());
            s.textures.push_back(RandomTexture(rng));
        }
        static const DWORD kAddress[] = {D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP,
                                         D3DTADDRESS_BORDER};
        t[D3DTSS_ADDRESSU] = rng.Pick(kAddress);
        t[D3DTSS_ADDRESSV] = rng.Chance(60) ? t[D3DTSS_ADDRESSU] : rng.Pick(kAddress);
        t[D3DTSS_BORDERCOLOR] = rng.Color();
        t[D3DTSS_MAGFILTER] = rng.Chance(50) ? D3DTEXF_POINT : D3DTEXF_LINEAR;
        t[D3DTSS_MINFILTER] = rng.Chance(50) ? D3DTEXF_POINT : D3DTEXF_LINEAR;
        t[D3DTSS_MIPFILTER] = rng.Range(D3DTEXF_NONE, D3DTEXF_LINEAR);
        t[D3DTSS_MAXMIPLEVEL] = rng.Chance(80) ? 0 : rng.Range(1, 3);
        if (sets > 0)
            t[D3DTSS_TEXCOORDINDEX] = rng.Below(sets);
        if (!transformed && rng.Chance(20)) {
            static const DWORD kGen[] = {D3DTSS_TCI_CAMERASPACENORMAL,
                                         D3DTSS_TCI_CAMERASPACEPOSITION,
                                         D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR};
            t[D3DTSS_TEXCOORDINDEX] |= rng.Pick(kGen);
        }
        if (!transformed && rng.Chance(25)) {
            const DWORD count = rng.Range(D3DTTFF_COUNT1, D3DTTFF_COUNT4);
            t[D3DTSS_TEXTURETRANSFORMFLAGS] = count;
            if (count >= D3DTTFF_COUNT2 && rng.Chance(30))
                t[D3DTSS_TEXTURETRANSFORMFLAGS] |= D3DTTFF_PROJECTED;
            D3DMATRIX& m = s.textureTransform[stage];
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    m.m[row][column] = rng.Uniform(-1.0f, 1.0f);
            // Keep a projected coordinate's divisor away from zero.
            m._14 = m._24 = m._34 = 0.0f;
            m._44 = 1.0f;
            if (t[D3DTSS_TEXTURETRANSFORMFLAGS] & D3DTTFF_PROJECTED) {
                const int last = static_cast<int>(count) - 1;
                for (int row = 0; row < 4; ++row)
                    m.m[row][last] = row == 3 ? 1.5f : rng.Uniform(-0.1f, 0.1f);
            }
        }
    }

    // Viewport, clears and geometry.
    s.viewport =
        D3DVIEWPORT8{0, 0, static_cast<DWORD>(kWidth), static_cast<DWORD>(kHeight), 0.0f, 1.0f};
    if (rng.Chance(25)) {
        s.viewport.X = rng.Below(kWidth / 2);
        s.viewport.Y = rng.Below(kHeight / 2);
        s.viewport.Width = rng.Range(8, kWidth - s.viewport.X);
        s.viewport.Height = rng.Range(8, kHeight - s.viewport.Y);
    }
    if (rng.Chance(20)) {
        s.viewport.MinZ = rng.Uniform(0.0f, 0.5f);
        s.viewport.MaxZ = rng.Uniform(s.viewport.MinZ + 0.1f, 1.0f);
    }
    s.background = rng.Color();
    if (rng.Chance(40)) {
        ClearDesc clear;
        clear.flags = D3DCLEAR_TARGET | (rng.Chance(50) ? D3DCLEAR_ZBUFFER : 0);
        clear.color = rng.Color();
        clear.z = rng.Uniform(0.0f, 1.0f);
        const int rects = rng.Range(0, 3);
        for (int i = 0; i < rects; ++i) {
            D3DRECT rect;
            rect.x1 = rng.Range(-4, kWidth - 4);
            rect.y1 = rng.Range(-4, kHeight - 4);
            rect.x2 = rect.x1 + rng.Range(1, 40);
            rect.y2 = rect.y1 + rng.Range(1, 40);
            clear.rects.push_back(rect);
        }
        s.clears.push_back(clear);
    }
    const int draws = rng.Range(1, 3);
    for (int i = 0; i < draws; ++i) {
        DrawDesc draw;
        const bool unitNormals = rng.Chance(50);
        if (!transformed && rng.Chance(55))
            Patch(rng, s, draw, unitNormals);
        else
            Loose(rng, s, draw, unitNormals);
        static const DrawMethod kMethods[] = {DrawMethod::kUserPointer, DrawMethod::kVertexBuffer,
                                              DrawMethod::kIndexed16, DrawMethod::kIndexed32};
        draw.method = rng.Pick(kMethods);
        if (draw.indices.empty() &&
            (draw.method == DrawMethod::kIndexed16 || draw.method == DrawMethod::kIndexed32)) {
            for (UINT v = 0; v < draw.vertexCount; ++v)
                draw.indices.push_back(v);
        }
        if (!draw.indices.empty() &&
            (draw.method == DrawMethod::kUserPointer || draw.method == DrawMethod::kVertexBuffer)) {
            // Unroll the indices for the non-indexed draws.
            std::vector<uint8_t> unrolled;
            for (uint32_t index : draw.indices)
                unrolled.insert(unrolled.end(), draw.vertices.begin() + index * s.stride,
                                draw.vertices.begin() + (index + 1) * s.stride);
            draw.vertices.swap(unrolled);
            draw.vertexCount = static_cast<UINT>(draw.indices.size());
            draw.indices.clear();
        }
        s.draws.push_back(std::move(draw));
    }
    // Fog last, so that the rest of a seed's scene is what it was without it.
    RandomFog(rng, s);
    return s;
}

} // namespace differential
