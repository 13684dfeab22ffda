// State blocks: a sparse copy of the states recorded between BeginStateBlock and EndStateBlock.
// Capture and apply are one walk over the block's mask in two directions; applying goes
// through the ordinary Set calls so that dirty tracking stays right.
#include "d3d8/device.h"

#include "d3d8/buffers.h"
#include "d3d8/texture.h"

namespace platform {
namespace d3d8 {

namespace {

const D3DTRANSFORMSTATETYPE kSlotTypes[kTransformSlots] = {
    D3DTS_WORLD,    D3DTS_VIEW,     D3DTS_PROJECTION, D3DTS_TEXTURE0,
    D3DTS_TEXTURE1, D3DTS_TEXTURE2, D3DTS_TEXTURE3,   D3DTS_TEXTURE4,
    D3DTS_TEXTURE5, D3DTS_TEXTURE6, D3DTS_TEXTURE7};

} // namespace

void Device::Transfer(StateBlock& block, bool capture) {
    DeviceState& v = block.values;
    const StateMask& m = block.mask;
    for (int state = 1; state < kRenderStates; ++state) {
        if (!m.render.test(state))
            continue;
        if (capture)
            v.render[state] = state_.render[state];
        else
            SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), v.render[state]);
    }
    for (int stage = 0; stage < kStages; ++stage) {
        if (m.stage[stage].none())
            continue;
        for (int type = 1; type < kStageStates; ++type) {
            if (!m.stage[stage].test(type))
                continue;
            if (capture)
                v.stage[stage][type] = state_.stage[stage][type];
            else
                SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type),
                                     v.stage[stage][type]);
        }
    }
    for (int slot = 0; slot < kTransformSlots; ++slot) {
        if (!m.transform.test(slot))
            continue;
        if (capture)
            v.transform[slot] = state_.transform[slot];
        else
            SetTransform(kSlotTypes[slot], &v.transform[slot]);
    }
    for (int index = 0; index < kLightSlots; ++index) {
        if (m.light.test(index)) {
            if (capture) {
                v.light[index] = state_.light[index];
                v.lightDefined[index] = state_.lightDefined[index];
            } else if (v.lightDefined[index]) {
                SetLight(index, &v.light[index]);
            }
        }
        if (m.lightEnable.test(index)) {
            if (capture)
                v.lightEnabled[index] = state_.lightEnabled[index];
            else
                LightEnable(index, v.lightEnabled[index]);
        }
    }
    if (m.material) {
        if (capture)
            v.material = state_.material;
        else
            SetMaterial(&v.material);
    }
    for (int stage = 0; stage < kStages; ++stage) {
        if (!m.texture.test(stage))
            continue;
        if (capture)
            v.texture[stage] = state_.texture[stage];
        else
            SetTexture(stage, v.texture[stage]);
    }
    if (m.viewport) {
        if (capture)
            v.viewport = state_.viewport;
        else
            SetViewport(&v.viewport);
    }
    if (m.vertexShader) {
        if (capture)
            v.vertexShader = state_.vertexShader;
        else if (v.vertexShader)
            SetVertexShader(v.vertexShader);
    }
    if (m.stream) {
        if (capture) {
            v.stream = state_.stream;
            v.stride = state_.stride;
        } else {
            SetStreamSource(0, v.stream, v.stride);
        }
    }
    if (m.indices) {
        if (capture) {
            v.indices = state_.indices;
            v.baseVertex = state_.baseVertex;
        } else {
            SetIndices(v.indices, v.baseVertex);
        }
    }
}

HRESULT Device::BeginStateBlock() {
    if (Recording())
        return D3DERR_INVALIDCALL;
    recording_.reset(new StateBlock());
    return D3D_OK;
}

HRESULT Device::EndStateBlock(DWORD* token) {
    if (!Recording() || !token)
        return D3DERR_INVALIDCALL;
    for (size_t i = 0; i < blocks_.size(); ++i)
        if (!blocks_[i]) {
            blocks_[i] = std::move(recording_);
            *token = static_cast<DWORD>(i + 1);
            return D3D_OK;
        }
    blocks_.push_back(std::move(recording_));
    *token = static_cast<DWORD>(blocks_.size());
    return D3D_OK;
}

HRESULT Device::ApplyStateBlock(DWORD token) {
    if (Recording() || token == 0 || token > blocks_.size() || !blocks_[token - 1])
        return D3DERR_INVALIDCALL;
    Transfer(*blocks_[token - 1], false);
    return D3D_OK;
}

HRESULT Device::CaptureStateBlock(DWORD token) {
    if (Recording() || token == 0 || token > blocks_.size() || !blocks_[token - 1])
        return D3DERR_INVALIDCALL;
    Transfer(*blocks_[token - 1], true);
    return D3D_OK;
}

HRESULT Device::DeleteStateBlock(DWORD token) {
    if (Recording() || token == 0 || token > blocks_.size() || !blocks_[token - 1])
        return D3DERR_INVALIDCALL;
    blocks_[token - 1].reset();
    return D3D_OK;
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) {
    if (!token || Recording() ||
        (type != D3DSBT_ALL && type != D3DSBT_PIXELSTATE && type != D3DSBT_VERTEXSTATE))
        return D3DERR_INVALIDCALL;
    std::unique_ptr<StateBlock> block(new StateBlock());
    StateMask& m = block->mask;
    const bool all = type == D3DSBT_ALL;
    const bool pixel = all || type == D3DSBT_PIXELSTATE;
    const bool vertex = all || type == D3DSBT_VERTEXSTATE;
    for (int state = 1; state < kRenderStates; ++state)
        m.render.set(state, all || (pixel && state != D3DRS_LIGHTING && state != D3DRS_AMBIENT) ||
                                (vertex && (state == D3DRS_LIGHTING || state == D3DRS_AMBIENT)));
    for (int stage = 0; stage < kStages; ++stage)
        for (int kind = 1; kind < kStageStates; ++kind)
            m.stage[stage].set(kind, pixel || (vertex && (kind == D3DTSS_TEXCOORDINDEX ||
                                                          kind == D3DTSS_TEXTURETRANSFORMFLAGS)));
    if (vertex) {
        m.light.set();
        m.lightEnable.set();
        m.vertexShader = true;
    }
    if (all) {
        m.transform.set();
        m.texture.set();
        m.material = m.viewport = m.stream = m.indices = true;
    }
    Transfer(*block, true);
    recording_ = std::move(block);
    return EndStateBlock(token);
}

} // namespace d3d8
} // namespace platform
