// The GL draw: bring the dirty groups up to date, issue one GL draw.
#include "d3d8_gl/contract.h"
#include "d3d8_gl/gl_backend.h"
#include "d3d8_gl/flat_order.h"
#include "d3d8_gl/gl_debug.h"
#include "d3d8_gl/gl_matrix.h"
#include "d3d8_gl/gl_profile.h"
#include "d3d8_gl/magnified_draw.h"
#include "d3d8_gl/shader_gen.h"

#include <algorithm>

namespace platform {
namespace d3d8_gl {

namespace {

GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

GLenum IndexType(UINT indexSize) {
    return indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
}

// Index `first` of the bound element buffer, as GL takes it.
const void* IndexOffset(uint32_t first, UINT indexSize) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * indexSize);
}

// Draws `count` indices from index `first` of the bound element buffer.
void DrawIndexRange(GLenum mode, UINT indexSize, uint32_t first, uint32_t count) {
    glDrawElements(mode, static_cast<GLsizei>(count), IndexType(indexSize),
                   IndexOffset(first, indexSize));
}

} // namespace

// A texture's base level is the texture's own in GL, not the sampler's: a texture bound to two
// stages of one draw with different top levels starts at the later stage's for both.
void GlBackend::BindTextures(const DrawCall& call) {
    for (int stage = 0; stage < kStages && key_.stages[stage].colorOp != 0; ++stage) {
        if (call.textures[stage]) {
            gl_.BindTexture(stage, call.textures[stage]);
            gl_.TextureBaseLevel(stage, call.textures[stage], call.topLevels[stage]);
        }
    }
}

void GlBackend::SetupLayout(DWORD fvf, GLuint buffer, GLintptr offset, UINT stride) {
    if (buffer == layoutBuffer_ && offset == layoutOffset_ && stride == layoutStride_ &&
        fvf == layoutFvf_)
        return;
    if (vertexBinding_) {
        // The format follows the vertex format alone; a buffer, offset or stride is one call.
        if (fvf != layoutFvf_) {
            layoutFvf_ = fvf;
            SetupAttributes(fvf, 0, 0);
        }
        if (buffer != layoutBuffer_ || offset != layoutOffset_ || stride != layoutStride_)
            glBindVertexBuffer(0, buffer, offset, static_cast<GLsizei>(stride));
        layoutBuffer_ = buffer;
        layoutOffset_ = offset;
        layoutStride_ = stride;
        return;
    }
    layoutBuffer_ = buffer;
    layoutOffset_ = offset;
    layoutStride_ = stride;
    layoutFvf_ = fvf;
    gl_.BindArrayBuffer(buffer);
    SetupAttributes(fvf, offset, stride);
}

void GlBackend::SetupAttributes(DWORD fvf, GLintptr offset, UINT stride) {
    const GLsizei s = static_cast<GLsizei>(stride);
    GLintptr at = offset;
    auto pointer = [&](GLuint location, GLint size, GLenum type, GLboolean normalized,
                       GLintptr bytes) {
        if (!(enabledAttributes_ & (1u << location)))
            glEnableVertexAttribArray(location);
        if (vertexBinding_) {
            glVertexAttribFormat(location, size, type, normalized, static_cast<GLuint>(at));
        } else {
            glVertexAttribPointer(location, size, type, normalized, s,
                                  reinterpret_cast<const void*>(at));
        }
        at += bytes;
    };
    uint32_t used = 0;
    const bool rhw = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    pointer(kAttribPosition, rhw ? 4 : 3, GL_FLOAT, GL_FALSE, rhw ? 16 : 12);
    used |= 1u << kAttribPosition;
    if (fvf & D3DFVF_NORMAL) {
        pointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, 12);
        used |= 1u << kAttribNormal;
    }
    if (fvf & D3DFVF_PSIZE)
        at += 4;
    // Without BGRA, the colour's bytes arrive as they lie and the shader reorders them.
    const GLint colour = ActiveGlProfile().bgra ? GL_BGRA : 4;
    if (fvf & D3DFVF_DIFFUSE) {
        pointer(kAttribDiffuse, colour, GL_UNSIGNED_BYTE, GL_TRUE, 4);
        used |= 1u << kAttribDiffuse;
    }
    if (fvf & D3DFVF_SPECULAR) {
        pointer(kAttribSpecular, colour, GL_UNSIGNED_BYTE, GL_TRUE, 4);
        used |= 1u << kAttribSpecular;
    }
    for (UINT set = 0; set < TexCoordCount(fvf); ++set) {
        const UINT floats = TexCoordFloats(fvf, set);
        pointer(kAttribTexCoord0 + set, static_cast<GLint>(floats), GL_FLOAT, GL_FALSE, 4 * floats);
        used |= 1u << (kAttribTexCoord0 + set);
    }
    for (GLuint location = 0; location < kAttribTexCoord0 + 8; ++location)
        if ((enabledAttributes_ & ~used) & (1u << location))
            glDisableVertexAttribArray(location);
    enabledAttributes_ = used;
}

HRESULT GlBackend::PrepareDraw(const DeviceState& state, const DrawCall& call, GLuint buffer,
                               GLintptr offset) {
    if (dirty_ & kDirtyKey) {
        FfpKey key;
        BuildKey(state, call, key);
        if (!(key == key_) || program_ == 0) {
            key_ = key;
            program_ = programs_.Get(key_);
        }
    }
    if (!program_)
        return D3DERR_INVALIDCALL;
    gl_.BindDrawFramebuffer(target_);
    gl_.UseProgram(program_);
    if (dirty_ & kDirtyUniforms)
        UpdateUniforms(state);
    ApplyFixedState(state);
    const uint8_t magnified = MagnifiedStages(state, call);
    if (magnified != magnifiedStages_) {
        dirtySamplers_ |= magnified ^ magnifiedStages_;
        dirty_ |= kDirtySamplers;
        magnifiedStages_ = magnified;
    }
    if (dirty_ & kDirtySamplers)
        ApplySamplers(state);
    BindTextures(call);
    ApplyClip(call, state);
    gl_.BindVertexArray(vertexArray_);
    SetupLayout(state.vertexShader, buffer, offset, call.stride);
    pending_ = 0;
    pendingSamplers_ = 0;
    return D3D_OK;
}

GLintptr GlBackend::StreamUpload(const void* data, GLsizeiptr size) {
    gl_.BindArrayBuffer(streamBuffer_);
    if (size > streamCapacity_) {
        while (streamCapacity_ < size)
            streamCapacity_ *= 2;
        streamOffset_ = streamCapacity_;
    }
    if (streamOffset_ + size > streamCapacity_) {
        glBufferData(GL_ARRAY_BUFFER, streamCapacity_, nullptr, GL_STREAM_DRAW);
        streamOffset_ = 0;
    }
    const GLintptr offset = streamOffset_;
    if (!ActiveGlProfile().mapBuffers) {
        // Never a range a draw still reads: the buffer is orphaned before it is written again.
        glBufferSubData(GL_ARRAY_BUFFER, offset, size, data);
    } else if (void* target = glMapBufferRange(GL_ARRAY_BUFFER, offset, size,
                                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT |
                                                   GL_MAP_UNSYNCHRONIZED_BIT)) {
        std::memcpy(target, data, static_cast<size_t>(size));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    streamOffset_ += (size + 15) & ~static_cast<GLsizeiptr>(15);
    return offset;
}

// Where a frame is handed to the rasteriser, and why: flush_plan.h.
template <typename Issue>
void GlBackend::DrawInParts(D3DPRIMITIVETYPE type, uint32_t first, uint32_t count, Issue issue) {
    while (count > 0) {
        const uint32_t part =
            type == D3DPT_TRIANGLELIST ? std::min(count, flushPlan_.Room()) : count;
        issue(first, part);
        first += part;
        count -= part;
        if (flushPlan_.Drawn(part))
            glFlush();
    }
}

const float* GlBackend::ClipMatrix(const DeviceState& state) {
    if (!cullMatrixValid_) {
        D3DMATRIX worldView, clip;
        Multiply(state.transform[0], state.transform[1], worldView);
        Multiply(worldView, state.transform[2], clip);
        std::memcpy(cullMatrix_, &clip, sizeof(cullMatrix_));
        cullMatrixValid_ = true;
    }
    return cullMatrix_;
}

uint8_t GlBackend::MagnifiedStages(const DeviceState& state, const DrawCall& call) {
    if (!magnifiedSampling_)
        return 0;
    const Weld* indices = call.indices ? WeldOf(call.indices) : nullptr;
    if (indices && indices->copy.empty())
        return 0;
    const uint8_t* vertices = static_cast<const uint8_t*>(call.userVertices);
    size_t vertexBytes = call.userBytes;
    if (!vertices) {
        const Weld* stream = WeldOf(call.vertices);
        if (!stream || stream->copy.empty())
            return 0;
        vertices = stream->copy.data();
        vertexBytes = stream->copy.size();
    }
    // What every stage's question shares: the draw's vertices and where they land.
    MagnifiedQuery draw{};
    draw.type = call.type;
    draw.first = call.first;
    draw.count = call.count;
    draw.vertices = vertices;
    draw.vertexBytes = vertexBytes;
    draw.stride = call.stride;
    draw.fvf = state.vertexShader;
    if (indices) {
        draw.indices = indices->copy.data();
        draw.indexBytes = indices->copy.size();
        draw.indexSize = call.indexSize;
        draw.baseVertex = call.baseVertex;
    }
    draw.clip = ClipMatrix(state);
    draw.viewportWidth = static_cast<float>(state.viewport.Width);
    draw.viewportHeight = static_cast<float>(state.viewport.Height);
    uint8_t stages = 0;
    for (int stage = 0; stage < kStages && key_.stages[stage].colorOp != 0; ++stage) {
        const StageKey& s = key_.stages[stage];
        const TextureId texture = call.textures[stage];
        const DWORD* t = state.stage[stage];
        if (!s.hasTexture || s.coordGen != 0 || s.projected ||
            t[D3DTSS_MIPFILTER] == D3DTEXF_NONE || texture >= texels_.size() ||
            call.topLevels[stage] >= texels_[texture].levels())
            continue;
        MagnifiedQuery query = draw;
        query.coordSet = s.coordSet;
        if (s.transformCount > 0) {
            query.textureMatrix = &state.transform[3 + stage].m[0][0];
            query.transformCount = s.transformCount;
        }
        query.texelsWide = static_cast<float>(texels_[texture].width(call.topLevels[stage]));
        query.texelsHigh = static_cast<float>(texels_[texture].height(call.topLevels[stage]));
        // The stage's bias where the profile's samplers take one (ApplySamplers), else none.
        if (ActiveGlProfile().lodBias)
            std::memcpy(&query.bias, &t[D3DTSS_MIPMAPLODBIAS], sizeof(query.bias));
        if (SamplesMagnified(query))
            stages |= static_cast<uint8_t>(1u << stage);
    }
    return stages;
}

void GlBackend::DrawWeldedVisible(const DrawCall& call, const DeviceState& state,
                                  const Weld& weld) {
    const size_t ranges = weld.bounds.Visible(ClipMatrix(state), call.first, call.count,
                                              rangeStarts_.data(), rangeCounts_.data());
    const auto elements = [&](uint32_t start, uint32_t count) {
        DrawIndexRange(GL_TRIANGLES, weld.indexSize, start, count);
    };
    uint32_t drawn = 0;
    for (size_t i = 0; i < ranges; ++i)
        drawn += rangeCounts_[i];
    flushPlan_.BeginDraw(drawn);
    if (ranges == 1 || drawn > flushPlan_.Room()) {
        // One range, or ranges that a flush falls among: drawn one by one, split at the flush.
        for (size_t i = 0; i < ranges; ++i)
            DrawInParts(D3DPT_TRIANGLELIST, rangeStarts_[i], rangeCounts_[i], elements);
        return;
    }
    for (size_t i = 0; i < ranges; ++i) {
        multiCounts_[i] = static_cast<GLsizei>(rangeCounts_[i]);
        multiOffsets_[i] = IndexOffset(rangeStarts_[i], weld.indexSize);
    }
    if (ranges > 1 && ActiveGlProfile().multiDraw)
        glMultiDrawElements(GL_TRIANGLES, multiCounts_.data(), IndexType(weld.indexSize),
                            multiOffsets_.data(), static_cast<GLsizei>(ranges));
    else if (ranges > 1)
        for (size_t i = 0; i < ranges; ++i)
            glDrawElements(GL_TRIANGLES, multiCounts_[i], IndexType(weld.indexSize),
                           multiOffsets_[i]);
    if (flushPlan_.Drawn(drawn))
        glFlush();
}

bool GlBackend::DrawFlatInOrder(const DrawCall& call) {
    if (call.indices && !call.indexBytes)
        return false;
    const size_t length = FlatOrderLength(call.type, call.count);
    if (flatOrder_.size() < length)
        flatOrder_.resize(length);
    bool lines = false;
    // The stream already starts at the base vertex (or at the uploaded vertices).
    const size_t n = FlatOrder(call.type, call.userVertices ? 0 : call.first, call.count,
                               call.indices ? call.indexBytes : nullptr, call.indexSize, 0,
                               flatOrder_.data(), &lines);
    if (n == 0)
        return true;
    gl_.BindElementBuffer(flatIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(uint32_t)),
                 flatOrder_.data(), GL_STREAM_DRAW);
    DrawInParts(lines ? D3DPT_LINELIST : D3DPT_TRIANGLELIST, 0, static_cast<uint32_t>(n),
                [&](uint32_t first, uint32_t count) {
                    DrawIndexRange(lines ? GL_LINES : GL_TRIANGLES, 4, first, count);
                });
    return true;
}

HRESULT GlBackend::Draw(const DrawCall& call, const DeviceState& state, uint32_t dirty,
                        uint8_t dirtySamplers) {
    if (unseen_) {
        // Nobody sees the frame: what changed is applied at the next draw that is drawn.
        pending_ |= dirty;
        pendingSamplers_ |= dirtySamplers;
        return D3D_OK;
    }
    MakeCurrent();
    dirty_ = dirty | pending_;
    if (dirty_ & kDirtyTransforms)
        cullMatrixValid_ = false;
    dirtySamplers_ = dirtySamplers | pendingSamplers_;
    const GlProfile& profile = ActiveGlProfile();
    GLuint buffer = call.vertices;
    // Without a base vertex in GL, the attributes start that many vertices further in.
    GLintptr offset = call.indices && !profile.baseVertex
                          ? static_cast<GLintptr>(call.baseVertex) * call.stride
                          : 0;
    const bool turnFlat = !profile.firstVertex && NeedsFlatOrder(call.type) &&
                          state.render[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    if (!call.userVertices && (call.indices || call.stride != 0)) {
        // A welded buffer draws only through its own index, at its own stride; a turned flat
        // draw brings its own index.
        Weld* weld = WeldOf(buffer);
        if (weld && weld->indices && (call.indices || weld->stride != call.stride || turnFlat))
            Unweld(buffer, *weld);
    }
    if (call.userVertices) {
        gl_.BindVertexArray(vertexArray_);
        offset = StreamUpload(call.userVertices, static_cast<GLsizeiptr>(call.userBytes));
        buffer = streamBuffer_;
    }
    const HRESULT prepared = PrepareDraw(state, call, buffer, offset);
    if (FAILED(prepared))
        return prepared;
    const GLenum mode = PrimitiveMode(call.type);
    flushPlan_.BeginDraw(call.count);
    if (turnFlat && DrawFlatInOrder(call)) {
        QV_GL_CHECK("DrawPrimitive (flat)");
        return D3D_OK;
    }
    if (!call.indices) {
        const Weld* weld = call.userVertices ? nullptr : WeldOf(buffer);
        if (weld && weld->indices && weld->stride == call.stride) {
            // Index i names the distinct twin of vertex i: the same vertices, each once.
            gl_.BindElementBuffer(weld->indices);
            if (call.type == D3DPT_TRIANGLELIST && !weld->bounds.empty() &&
                (state.vertexShader & D3DFVF_POSITION_MASK) == D3DFVF_XYZ &&
                state.render[D3DRS_VERTEXBLEND] == D3DVBF_DISABLE) {
                DrawWeldedVisible(call, state, *weld);
                QV_GL_CHECK("DrawPrimitive");
                return D3D_OK;
            }
            const UINT indexSize = weld->indexSize;
            DrawInParts(call.type, call.first, call.count, [&](uint32_t first, uint32_t count) {
                DrawIndexRange(mode, indexSize, first, count);
            });
        } else {
            DrawInParts(call.type, call.first, call.count, [&](uint32_t first, uint32_t count) {
                glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
            });
        }
        QV_GL_CHECK(call.userVertices ? "DrawPrimitiveUP" : "DrawPrimitive");
        return D3D_OK;
    }
    gl_.BindElementBuffer(call.indices);
    DrawInParts(call.type, call.first, call.count, [&](uint32_t first, uint32_t count) {
        if (profile.baseVertex)
            glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), IndexType(call.indexSize),
                                     IndexOffset(first, call.indexSize),
                                     static_cast<GLint>(call.baseVertex));
        else
            DrawIndexRange(mode, call.indexSize, first, count);
    });
    QV_GL_CHECK("DrawIndexedPrimitive");
    return D3D_OK;
}

} // namespace d3d8_gl
} // namespace platform
