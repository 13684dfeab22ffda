// One seeded random scene of the differential test: every state the scene program sets, the
// textures it creates, the geometry it draws. The same seed gives the same scene on both builds
// (no transcendental functions, no standard distributions).
#pragma once

#include <d3d8.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace differential {

constexpr int kWidth = 64;
constexpr int kHeight = 64;
constexpr int kStages = 8;
constexpr int kLights = 8;

// The render states a scene sets, every one of them in every scene.
extern const D3DRENDERSTATETYPE kSceneRenderStates[];
extern const int kSceneRenderStateCount;
// The texture-stage states a scene sets on every stage.
extern const D3DTEXTURESTAGESTATETYPE kSceneStageStates[];
extern const int kSceneStageStateCount;

struct TextureDesc {
    D3DFORMAT format;
    UINT width, height, levels;
    int pattern; // 0 gradient, 1 checker, 2 bands
    uint32_t colors[4];
};

struct ClearDesc {
    DWORD flags;
    D3DCOLOR color;
    float z;
    std::vector<D3DRECT> rects;
};

enum class DrawMethod { kUserPointer, kVertexBuffer, kIndexed16, kIndexed32 };

struct DrawDesc {
    D3DPRIMITIVETYPE type;
    UINT primitives;
    DrawMethod method;
    std::vector<uint8_t> vertices; // in the scene's vertex format
    UINT vertexCount;
    std::vector<uint32_t> indices;
};

struct Scene {
    uint64_t seed;
    DWORD fvf;
    UINT stride;
    DWORD render[256];         // the value of each state in kSceneRenderStates
    DWORD stage[kStages][32];  // the value of each state in kSceneStageStates
    int stageTexture[kStages]; // index into textures, or -1
    D3DMATRIX world, view, projection;
    D3DMATRIX textureTransform[kStages];
    D3DMATERIAL8 material;
    D3DLIGHT8 lights[kLights];
    bool lightEnabled[kLights];
    D3DVIEWPORT8 viewport;
    std::vector<TextureDesc> textures;
    D3DCOLOR background;
    std::vector<ClearDesc> clears; // after the viewport is set
    std::vector<DrawDesc> draws;

    bool transformed() const { return (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW; }
    int texCoordSets() const { return static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> 8); }
    // Stages before the first whose colour operation is DISABLE.
    int activeStages() const;
    bool lit() const { return !transformed() && render[D3DRS_LIGHTING] != FALSE; }
    int enabledLights() const;
    bool hasTexture(int stage) const { return stageTexture[stage] >= 0; }
};

// The scene of a seed: random below kDirectedSeedBase, a directed case from there on.
Scene GenerateScene(uint64_t seed);

constexpr uint64_t kDirectedSeedBase = 1ull << 32;
int DirectedSceneCount();
Scene DirectedScene(uint64_t seed);

// Variants for narrowing a disagreement down: the seed's bits from kVariantShift on pick one.
// Variant k in 1..kFeatures takes feature k out, kFeatures + k takes all others out.
constexpr int kVariantShift = 48;
// The seed's bit that asks for the scene with its adjudicated cases resolved.
constexpr uint64_t kResolvedBit = 1ull << 47;
// The seed's bit that marks the second drawing of a scene drawn twice in a row.
constexpr uint64_t kRepeatBit = 1ull << 46;
// With kResolvedBit, the field from kResolvedCaseShift picks the resolution: 0 every case that
// applies, k + 1 case k alone, kUnresolved none; the field from kAlphaShiftShift moves the alpha
// reference one step lower (1) or higher (2).
constexpr int kResolvedCaseShift = 40;
constexpr uint64_t kResolvedCaseMask = 0x3Full << kResolvedCaseShift;
constexpr uint64_t kUnresolved = 0x3F;
constexpr int kAlphaShiftShift = 38;
constexpr uint64_t kAlphaShiftMask = 3ull << kAlphaShiftShift;
extern const int kFeatures;
const char* FeatureName(int feature);
Scene VariantScene(const Scene& base, int variant);

// A readable account of the scene's state, for the report of a disagreement.
std::string DescribeScene(const Scene& scene);

// Size in bytes of a vertex of the format.
UINT VertexSize(DWORD fvf);

// Every operation the fixed-function stages define but bump mapping and premodulation, which
// need formats and stages the scenes do not set up.
extern const DWORD kStageOperations[];
extern const int kStageOperationCount;

D3DMATRIX IdentityMatrix();

// A float render state's value (FOGSTART, FOGEND, FOGDENSITY).
inline DWORD FloatBits(float value) {
    DWORD bits;
    static_assert(sizeof(bits) == sizeof(value), "a float state is 32 bits");
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Appends to the draw's indices the triangles of a grid of (n + 1) x (n + 1) vertices, row by
// row, two a cell, wound the other way round where `reversed`.
void AppendGridTriangles(DrawDesc& draw, int n, bool reversed);

// Sets the stage disabled (colour and alpha), without a texture or a transform, its arguments,
// coordinates, addressing and filters at plain values.
void DisableStage(Scene& scene, int stage);

} // namespace differential
