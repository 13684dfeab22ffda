// The draw calls: Direct3D's checks of the call against the state and the buffers, then one
// draw handed to the backend with the textures it samples brought up to date.
#include "d3d8/buffers.h"
#include "d3d8/device.h"
#include "d3d8/texture.h"
#include "d3d8/vertex_format.h"

namespace platform {
namespace d3d8 {

namespace {

// The most detailed level a stage samples. Its largest mip level is where the texture starts
// for it, as if the levels above were not there: the level of detail is measured against that
// level, magnification included. Without mipmapping the stage samples level 0.
UINT TopLevel(const DWORD* stage, Texture* texture) {
    if (!texture || stage[D3DTSS_MIPFILTER] == D3DTEXF_NONE)
        return 0;
    const DWORD last = texture->GetLevelCount() - 1;
    return stage[D3DTSS_MAXMIPLEVEL] < last ? stage[D3DTSS_MAXMIPLEVEL] : last;
}

} // namespace

void Device::UploadTextures() {
    // The stages a draw samples: up to the first disabled one.
    for (int stage = 0; stage < kStages; ++stage) {
        const DWORD op = state_.stage[stage][D3DTSS_COLOROP];
        if (op <= D3DTOP_DISABLE || op > D3DTOP_LERP)
            break;
        Texture* texture = state_.texture[stage];
        if (texture && texture->dirty())
            texture->Upload();
    }
}

HRESULT Device::Draw(DrawCall& call) {
    for (int stage = 0; stage < kStages; ++stage) {
        Texture* texture = state_.texture[stage];
        call.textures[stage] = texture ? texture->id() : 0;
        call.topLevels[stage] = TopLevel(state_.stage[stage], texture);
    }
    UploadTextures();
    const HRESULT drawn = backend_->Draw(call, state_, dirty_, dirtySamplers_);
    if (FAILED(drawn))
        return drawn;
    if (dirty_ & kDirtySamplers)
        dirtySamplers_ = 0;
    dirty_ = 0;
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    const UINT vertices = PrimitiveVertexCount(type, primitiveCount);
    if (!state_.vertexShader || (vertices == 0 && primitiveCount != 0))
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0)
        return D3D_OK;
    VertexBuffer* stream = state_.stream;
    if (!stream || state_.stride < FvfSize(state_.vertexShader))
        return D3DERR_INVALIDCALL;
    const uint64_t end = (static_cast<uint64_t>(startVertex) + vertices - 1) * state_.stride +
                         FvfSize(state_.vertexShader);
    if (end > stream->storage().length())
        return D3DERR_INVALIDCALL;
    DrawCall call{};
    call.type = type;
    call.count = vertices;
    call.first = startVertex;
    call.stride = state_.stride;
    call.vertices = stream->storage().id();
    return Draw(call);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT, UINT, UINT startIndex,
                                     UINT primitiveCount) {
    const UINT count = PrimitiveVertexCount(type, primitiveCount);
    if (!state_.vertexShader || (count == 0 && primitiveCount != 0))
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0)
        return D3D_OK;
    VertexBuffer* stream = state_.stream;
    IndexBuffer* indices = state_.indices;
    const UINT vertexSize = FvfSize(state_.vertexShader);
    if (!stream || !indices || state_.stride < vertexSize)
        return D3DERR_INVALIDCALL;
    const UINT indexSize = indices->indexSize();
    const UINT total = indices->storage().length() / indexSize;
    if (static_cast<uint64_t>(startIndex) + count > total)
        return D3DERR_INVALIDCALL;
    // Every index the draw reads must address a vertex inside the stream.
    const uint64_t vertexCapacity =
        stream->storage().length() < vertexSize
            ? 0
            : (stream->storage().length() - vertexSize) / state_.stride + 1;
    uint64_t highest = static_cast<uint64_t>(state_.baseVertex) + indices->MaxIndex(0, total);
    if (highest >= vertexCapacity) {
        highest = static_cast<uint64_t>(state_.baseVertex) + indices->MaxIndex(startIndex, count);
        if (highest >= vertexCapacity)
            return D3DERR_INVALIDCALL;
    }
    DrawCall call{};
    call.type = type;
    call.count = count;
    call.first = startIndex;
    call.stride = state_.stride;
    call.vertices = stream->storage().id();
    call.indices = indices->storage().id();
    call.indexSize = indexSize;
    call.baseVertex = state_.baseVertex;
    call.indexBytes = indices->storage().bytes();
    return Draw(call);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* data,
                                UINT stride) {
    const UINT vertices = PrimitiveVertexCount(type, primitiveCount);
    if (!state_.vertexShader || !data || (vertices == 0 && primitiveCount != 0) ||
        stride < FvfSize(state_.vertexShader))
        return D3DERR_INVALIDCALL;
    if (primitiveCount != 0) {
        DrawCall call{};
        call.type = type;
        call.count = vertices;
        call.stride = stride;
        call.userVertices = data;
        call.userBytes = static_cast<size_t>(vertices) * stride;
        const HRESULT drawn = Draw(call);
        if (FAILED(drawn))
            return drawn;
    }
    // As in Direct3D 8, stream 0 is unset afterwards.
    state_.stream = nullptr;
    state_.stride = 0;
    dirty_ |= kDirtyLayout;
    return D3D_OK;
}

} // namespace d3d8
} // namespace platform
