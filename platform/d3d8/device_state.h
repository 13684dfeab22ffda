// The shadow of every Direct3D state the device keeps, and the mask a state block uses to say
// which of them it holds.
#pragma once

#include <d3d8.h>

#include <bitset>

namespace platform {
namespace d3d8 {

class Texture;
class VertexBuffer;
class IndexBuffer;

constexpr int kRenderStates = 256;
constexpr int kStages = 8;
constexpr int kStageStates = 32;
constexpr int kTransformSlots = 11; // world, view, projection, texture 0 to 7
constexpr int kLightSlots = 16;
constexpr int kMaxActiveLights = 8;

// The slot of a transform type, or -1 for a type the device does not keep.
inline int TransformSlot(D3DTRANSFORMSTATETYPE type) {
    if (type == D3DTS_WORLD)
        return 0;
    if (type == D3DTS_VIEW)
        return 1;
    if (type == D3DTS_PROJECTION)
        return 2;
    if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7)
        return 3 + (type - D3DTS_TEXTURE0);
    return -1;
}

struct DeviceState {
    DWORD render[kRenderStates];
    DWORD stage[kStages][kStageStates];
    D3DMATRIX transform[kTransformSlots];
    D3DLIGHT8 light[kLightSlots];
    bool lightDefined[kLightSlots];
    BOOL lightEnabled[kLightSlots];
    D3DMATERIAL8 material;
    Texture* texture[kStages];
    D3DVIEWPORT8 viewport;
    DWORD vertexShader;
    VertexBuffer* stream;
    UINT stride;
    IndexBuffer* indices;
    UINT baseVertex;
};

struct StateMask {
    std::bitset<kRenderStates> render;
    std::bitset<kStageStates> stage[kStages];
    std::bitset<kTransformSlots> transform;
    std::bitset<kLightSlots> light;
    std::bitset<kLightSlots> lightEnable;
    std::bitset<kStages> texture;
    bool material = false;
    bool viewport = false;
    bool vertexShader = false;
    bool stream = false;
    bool indices = false;
};

struct StateBlock {
    DeviceState values{};
    StateMask mask;
};

// Direct3D's documented defaults; the viewport covers width x height.
void SetDefaultState(DeviceState& state, UINT width, UINT height, bool depthBuffer,
                     bool softwareVertexProcessing);

// Direct3D's light for LightEnable on an index never set: white, directional, along +z.
D3DLIGHT8 DefaultLight();

} // namespace d3d8
} // namespace platform
