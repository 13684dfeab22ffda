// The Set and Get calls: compare with the shadow, mark the dirty groups, or record into the
// state block being recorded.
#include "d3d8/device.h"

#include "d3d8/buffers.h"
#include "d3d8/texture.h"

#include <cstring>

namespace platform {
namespace d3d8 {

namespace {

uint32_t RenderStateGroups(DWORD state) {
    switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ZFUNC:
        return kDirtyDepth;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_BLENDOP:
    case D3DRS_COLORWRITEENABLE:
        return kDirtyBlend;
    case D3DRS_CULLMODE:
    case D3DRS_FILLMODE:
    case D3DRS_MULTISAMPLEANTIALIAS:
        return kDirtyRaster;
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAFUNC:
    case D3DRS_SHADEMODE:
    case D3DRS_SPECULARENABLE:
    case D3DRS_LIGHTING:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_LOCALVIEWER:
    case D3DRS_COLORVERTEX:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
    case D3DRS_FOGENABLE:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_RANGEFOGENABLE:
        return kDirtyKey;
    case D3DRS_ALPHAREF:
    case D3DRS_AMBIENT:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
        return kDirtyConstants;
    default:
        return 0; // kept for Get and state blocks, no effect on drawing
    }
}

bool IsSamplerState(DWORD type) {
    switch (type) {
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
    case D3DTSS_ADDRESSW:
    case D3DTSS_BORDERCOLOR:
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER:
    case D3DTSS_MIPFILTER:
    case D3DTSS_MIPMAPLODBIAS:
    case D3DTSS_MAXMIPLEVEL:
    case D3DTSS_MAXANISOTROPY:
        return true;
    default:
        return false;
    }
}

// A flexible vertex format the device can draw: one position kind, normal, point size,
// diffuse, specular and up to eight coordinate sets.
bool IsDrawableFvf(DWORD fvf) {
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW)
        return false;
    const DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE |
                        D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK | 0xFFFF0000u;
    if (fvf & ~known)
        return false;
    if (((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) > 8)
        return false;
    return true;
}

} // namespace

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state <= 0 || state >= kRenderStates)
        return D3DERR_INVALIDCALL;
    if (state == D3DRS_FILLMODE && value != D3DFILL_SOLID && solidFillOnly_)
        return D3DERR_INVALIDCALL; // a fill the backend cannot draw, not a picture drawn wrong
    if (Recording()) {
        recording_->values.render[state] = value;
        recording_->mask.render.set(state);
        return D3D_OK;
    }
    if (state_.render[state] == value)
        return D3D_OK;
    state_.render[state] = value;
    dirty_ |= RenderStateGroups(state);
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (!value || state <= 0 || state >= kRenderStates)
        return D3DERR_INVALIDCALL;
    *value = state_.render[state];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= kStages || type <= 0 || type >= kStageStates)
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        recording_->values.stage[stage][type] = value;
        recording_->mask.stage[stage].set(type);
        return D3D_OK;
    }
    if (state_.stage[stage][type] == value)
        return D3D_OK;
    state_.stage[stage][type] = value;
    if (IsSamplerState(type)) {
        dirty_ |= kDirtySamplers;
        dirtySamplers_ |= static_cast<uint8_t>(1u << stage);
    } else {
        dirty_ |= kDirtyKey;
    }
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (!value || stage >= kStages || type <= 0 || type >= kStageStates)
        return D3DERR_INVALIDCALL;
    *value = state_.stage[stage][type];
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    const int slot = TransformSlot(type);
    if (!matrix || slot < 0)
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        recording_->values.transform[slot] = *matrix;
        recording_->mask.transform.set(slot);
        return D3D_OK;
    }
    if (std::memcmp(&state_.transform[slot], matrix, sizeof(D3DMATRIX)) == 0)
        return D3D_OK;
    state_.transform[slot] = *matrix;
    if (slot >= 3)
        dirty_ |= kDirtyTextureMatrices;
    else if (slot == 1)
        dirty_ |= kDirtyTransforms | kDirtyLights; // lights live in camera space
    else
        dirty_ |= kDirtyTransforms;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    const int slot = TransformSlot(type);
    if (!matrix || slot < 0)
        return D3DERR_INVALIDCALL;
    *matrix = state_.transform[slot];
    return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    const int slot = TransformSlot(type);
    if (!matrix || slot < 0)
        return D3DERR_INVALIDCALL;
    const D3DMATRIX& a = state_.transform[slot];
    D3DMATRIX product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row][k] * matrix->m[k][column];
            product.m[row][column] = sum;
        }
    return SetTransform(type, &product);
}

HRESULT Device::SetViewport(const D3DVIEWPORT8* viewport) {
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > parameters_.BackBufferWidth ||
        viewport->Y + viewport->Height > parameters_.BackBufferHeight || viewport->MinZ < 0.0f ||
        viewport->MaxZ > 1.0f || viewport->MinZ > viewport->MaxZ)
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        recording_->values.viewport = *viewport;
        recording_->mask.viewport = true;
        return D3D_OK;
    }
    if (std::memcmp(&state_.viewport, viewport, sizeof(D3DVIEWPORT8)) == 0)
        return D3D_OK;
    state_.viewport = *viewport;
    dirty_ |= kDirtyViewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT8* viewport) {
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = state_.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL8* material) {
    if (!material)
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        recording_->values.material = *material;
        recording_->mask.material = true;
        return D3D_OK;
    }
    if (std::memcmp(&state_.material, material, sizeof(D3DMATERIAL8)) == 0)
        return D3D_OK;
    state_.material = *material;
    dirty_ |= kDirtyMaterial;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL8* material) {
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = state_.material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT8* light) {
    if (!light || index >= kLightSlots || light->Type < D3DLIGHT_POINT ||
        light->Type > D3DLIGHT_DIRECTIONAL || light->Range < 0.0f)
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        recording_->values.light[index] = *light;
        recording_->values.lightDefined[index] = true;
        recording_->mask.light.set(index);
        return D3D_OK;
    }
    if (state_.lightDefined[index] &&
        std::memcmp(&state_.light[index], light, sizeof(D3DLIGHT8)) == 0)
        return D3D_OK;
    state_.light[index] = *light;
    state_.lightDefined[index] = true;
    if (state_.lightEnabled[index])
        dirty_ |= kDirtyLights | kDirtyKey;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT8* light) {
    if (!light || index >= kLightSlots || !state_.lightDefined[index])
        return D3DERR_INVALIDCALL;
    *light = state_.light[index];
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
    if (index >= kLightSlots)
        return D3DERR_INVALIDCALL;
    const BOOL value = enable ? TRUE : FALSE;
    if (Recording()) {
        recording_->values.lightEnabled[index] = value;
        recording_->mask.lightEnable.set(index);
        return D3D_OK;
    }
    if (!state_.lightDefined[index]) {
        state_.light[index] = DefaultLight();
        state_.lightDefined[index] = true;
    }
    if (state_.lightEnabled[index] == value)
        return D3D_OK;
    if (value) {
        int active = 0;
        for (int slot = 0; slot < kLightSlots; ++slot)
            active += state_.lightEnabled[slot] ? 1 : 0;
        if (active >= kMaxActiveLights)
            return D3DERR_INVALIDCALL;
    }
    state_.lightEnabled[index] = value;
    dirty_ |= kDirtyLights | kDirtyKey;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
    if (!enable || index >= kLightSlots || !state_.lightDefined[index])
        return D3DERR_INVALIDCALL;
    *enable = state_.lightEnabled[index];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture8* baseTexture) {
    if (stage >= kStages)
        return D3DERR_INVALIDCALL;
    // Every texture this device hands out is a Texture.
    Texture* texture = static_cast<Texture*>(static_cast<IDirect3DTexture8*>(baseTexture));
    if (Recording()) {
        recording_->values.texture[stage] = texture;
        recording_->mask.texture.set(stage);
        return D3D_OK;
    }
    if (state_.texture[stage] == texture)
        return D3D_OK;
    if ((state_.texture[stage] == nullptr) != (texture == nullptr))
        dirty_ |= kDirtyKey;
    state_.texture[stage] = texture;
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) {
    if (!texture || stage >= kStages)
        return D3DERR_INVALIDCALL;
    *texture = state_.texture[stage];
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetVertexShader(DWORD handle) {
    if (!IsDrawableFvf(handle))
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        recording_->values.vertexShader = handle;
        recording_->mask.vertexShader = true;
        return D3D_OK;
    }
    if (state_.vertexShader == handle)
        return D3D_OK;
    state_.vertexShader = handle;
    dirty_ |= kDirtyKey | kDirtyLayout;
    return D3D_OK;
}

HRESULT Device::GetVertexShader(DWORD* handle) {
    if (!handle)
        return D3DERR_INVALIDCALL;
    *handle = state_.vertexShader;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData,
                                UINT stride) {
    if (streamNumber != 0 || (streamData && stride == 0))
        return D3DERR_INVALIDCALL;
    VertexBuffer* buffer = static_cast<VertexBuffer*>(streamData);
    if (Recording()) {
        recording_->values.stream = buffer;
        recording_->values.stride = stride;
        recording_->mask.stream = true;
        return D3D_OK;
    }
    if (state_.stream == buffer && state_.stride == stride)
        return D3D_OK;
    state_.stream = buffer;
    state_.stride = stride;
    dirty_ |= kDirtyLayout;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8** streamData,
                                UINT* stride) {
    if (streamNumber != 0 || !streamData || !stride)
        return D3DERR_INVALIDCALL;
    *streamData = state_.stream;
    if (*streamData)
        (*streamData)->AddRef();
    *stride = state_.stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer8* indexData, UINT baseVertexIndex) {
    IndexBuffer* buffer = static_cast<IndexBuffer*>(indexData);
    if (Recording()) {
        recording_->values.indices = buffer;
        recording_->values.baseVertex = baseVertexIndex;
        recording_->mask.indices = true;
        return D3D_OK;
    }
    state_.indices = buffer;
    state_.baseVertex = baseVertexIndex;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer8** indexData, UINT* baseVertexIndex) {
    if (!indexData || !baseVertexIndex)
        return D3DERR_INVALIDCALL;
    *indexData = state_.indices;
    if (*indexData)
        (*indexData)->AddRef();
    *baseVertexIndex = state_.baseVertex;
    return D3D_OK;
}

} // namespace d3d8
} // namespace platform
