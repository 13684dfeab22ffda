// The GL copies of the device's buffers and textures.
#include "d3d8_gl/formats.h"
#include "d3d8_gl/gl_backend.h"
#include "d3d8_gl/gl_debug.h"
#include "d3d8_gl/gl_profile.h"
#include "d3d8_gl/texel_order.h"
#include "d3d8_gl/vertex_weld.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace d3d8_gl {

namespace {

// QUORVANE_CHUNK_CULLING=0 draws static buffers whole, for measuring the engine without its
// culling beside a program that does not cull.
bool ChunkCulling() {
    static const bool on = [] {
        const char* setting = std::getenv("QUORVANE_CHUNK_CULLING");
        return !setting || std::strcmp(setting, "0") != 0;
    }();
    return on;
}

} // namespace

BufferId GlBackend::MakeBuffer(UINT length, bool dynamic, const uint8_t* bytes, bool elements) {
    MakeCurrent();
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    if (Weld* weld = WeldOf(buffer)) {
        *weld = Weld{};
        weld->length = length;
        weld->elements = elements;
        CopyWrite(*weld, length, 0, bytes ? length : 0, bytes);
    }
    const GLenum target = elements ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    if (elements)
        gl_.BindElementBuffer(buffer);
    else
        gl_.BindArrayBuffer(buffer);
    glBufferData(target, length, bytes, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    QV_GL_CHECK("CreateBuffer");
    return buffer;
}

BufferId GlBackend::CreateBuffer(UINT length, bool dynamic, const uint8_t* bytes) {
    return MakeBuffer(length, dynamic, bytes, false);
}

BufferId GlBackend::CreateIndexBuffer(UINT length, bool dynamic, const uint8_t* bytes) {
    return MakeBuffer(length, dynamic, bytes, true);
}

GLenum GlBackend::BindForWriting(BufferId buffer) {
    const Weld* weld = WeldOf(buffer);
    if (weld && weld->elements) {
        gl_.BindElementBuffer(buffer);
        return GL_ELEMENT_ARRAY_BUFFER;
    }
    gl_.BindArrayBuffer(buffer);
    return GL_ARRAY_BUFFER;
}

GlBackend::Weld* GlBackend::WeldOf(BufferId buffer) {
    if (buffer == 0)
        return nullptr;
    if (buffer >= welds_.size())
        welds_.resize(buffer + 64);
    return &welds_[buffer];
}

std::vector<uint8_t> GlBackend::PlainContents(BufferId buffer, const Weld& weld) {
    if (!weld.plain.empty())
        return weld.plain;
    GLint distinctBytes = 0, indexBytes = 0;
    gl_.BindArrayBuffer(buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &distinctBytes);
    std::vector<uint8_t> distinct(static_cast<size_t>(distinctBytes));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, distinctBytes, distinct.data());
    glBindBuffer(GL_COPY_READ_BUFFER, weld.indices);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &indexBytes);
    std::vector<uint8_t> index(static_cast<size_t>(indexBytes));
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, indexBytes, index.data());
    std::vector<uint8_t> plain(weld.length);
    const size_t count = index.size() / weld.indexSize;
    for (size_t v = 0; v < count && (v + 1) * weld.stride <= plain.size(); ++v) {
        uint32_t at = 0;
        std::memcpy(&at, &index[v * weld.indexSize], weld.indexSize); // little-endian
        std::memcpy(&plain[v * weld.stride], &distinct[size_t(at) * weld.stride], weld.stride);
    }
    return plain;
}

void GlBackend::Unweld(BufferId buffer, Weld& weld) {
    if (!weld.indices)
        return;
    // Rare (an indexed draw from, or a second write to, a welded buffer): rebuild the plain
    // vertices once and keep them.
    const std::vector<uint8_t> plain = PlainContents(buffer, weld);
    gl_.BindArrayBuffer(buffer);
    glBufferData(GL_ARRAY_BUFFER, weld.length, plain.data(), GL_STATIC_DRAW);
    glDeleteBuffers(1, &weld.indices);
    gl_.ForgetBuffer(weld.indices);
    weld.indices = 0;
    weld.plain = std::vector<uint8_t>();
    layoutBuffer_ = 0; // the attribute pointers read other contents now
    layoutOffset_ = -1;
}

bool GlBackend::ReadsBuffers() const {
    return ActiveGlProfile().readsObjects; // OpenGL ES has no glGetBufferSubData
}

void GlBackend::ReadBuffer(BufferId buffer, UINT length, uint8_t* bytes) {
    if (!ReadsBuffers())
        return;
    MakeCurrent();
    const Weld* weld = WeldOf(buffer);
    if (weld && weld->indices) {
        const std::vector<uint8_t> plain = PlainContents(buffer, *weld);
        std::memcpy(bytes, plain.data(), std::min<size_t>(length, plain.size()));
    } else {
        glGetBufferSubData(BindForWriting(buffer), 0, length, bytes);
    }
    QV_GL_CHECK("Lock (buffer)");
}

void GlBackend::CopyWrite(Weld& weld, UINT length, UINT offset, UINT size, const uint8_t* bytes) {
    if (length > kCopiedBytes) {
        weld.copy.clear();
        return;
    }
    if (weld.copy.size() != length)
        weld.copy.assign(length, 0);
    if (size > 0 && offset <= length && size <= length - offset)
        std::memcpy(weld.copy.data() + offset, bytes, size);
}

void GlBackend::WriteBuffer(BufferId buffer, UINT offset, UINT size, const uint8_t* bytes) {
    MakeCurrent();
    if (Weld* weld = WeldOf(buffer)) {
        Unweld(buffer, *weld);
        weld->written = true;
        CopyWrite(*weld, weld->length, offset, size, bytes);
    }
    glBufferSubData(BindForWriting(buffer), offset, size, bytes);
    QV_GL_CHECK("Unlock");
}

void GlBackend::WriteVertices(BufferId buffer, UINT stride, UINT offset, UINT size, UINT length,
                              const uint8_t* whole) {
    Weld* weld = WeldOf(buffer);
    if (!weld || weld->written) {
        WriteBuffer(buffer, offset, size, whole + offset);
        return;
    }
    weld->written = true;
    WeldedVertices welded;
    if (!WeldVertices(whole, length, stride, welded)) {
        WriteBuffer(buffer, offset, size, whole + offset);
        return;
    }
    CopyWrite(*weld, length, 0, length, whole);
    MakeCurrent();
    gl_.BindArrayBuffer(buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(welded.vertices.size()),
                 welded.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &weld->indices);
    gl_.BindElementBuffer(weld->indices); // its first binding: WebGL keeps it an element buffer
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(welded.indices.size()),
                 welded.indices.data(), GL_STATIC_DRAW);
    weld->stride = stride;
    weld->indexSize = welded.indexSize;
    weld->length = length;
    if (ChunkCulling())
        weld->bounds.Build(whole, length, stride);
    if (!ReadsBuffers()) // what Unweld gives back, where GL cannot read the buffer
        weld->plain.assign(whole, whole + length);
    const size_t ranges = weld->bounds.runs() + 2;
    if (rangeStarts_.size() < ranges) {
        rangeStarts_.resize(ranges);
        rangeCounts_.resize(ranges);
        multiCounts_.resize(ranges);
        multiOffsets_.resize(ranges);
    }
    layoutBuffer_ = 0;
    layoutOffset_ = -1;
    QV_GL_CHECK("Unlock");
}

void GlBackend::ReplaceBuffer(BufferId buffer, UINT length, const uint8_t* bytes) {
    MakeCurrent();
    if (Weld* weld = WeldOf(buffer)) {
        Unweld(buffer, *weld);
        weld->written = true;
        CopyWrite(*weld, length, 0, length, bytes);
    }
    const GLenum target = BindForWriting(buffer);
    // Fresh storage: the GPU may still read the old one, and nobody waits for it.
    glBufferData(target, static_cast<GLsizeiptr>(length), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(length), bytes);
    QV_GL_CHECK("Unlock");
}

void GlBackend::DestroyBuffer(BufferId buffer) {
    MakeCurrent();
    if (buffer) {
        if (Weld* weld = WeldOf(buffer)) {
            if (weld->indices) {
                glDeleteBuffers(1, &weld->indices);
                gl_.ForgetBuffer(weld->indices);
            }
            *weld = Weld{};
        }
        glDeleteBuffers(1, &buffer);
        gl_.ForgetBuffer(buffer);
    }
    // The name may come back for another buffer.
    layoutBuffer_ = 0;
    layoutOffset_ = -1;
}

TextureId GlBackend::CreateTexture(D3DFORMAT format, const TextureLevel* levels, UINT count) {
    GlFormat gl;
    if (!LookupFormat(format, &gl) || count == 0)
        return 0;
    MakeCurrent();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    gl_.BindTexture(0, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    gl_.TrackTexture(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(count - 1));
    if (gl.opaque && ActiveGlProfile().swizzle)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (UINT level = 0; level < count; ++level) {
        const TextureLevel& entry = levels[level];
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                     static_cast<GLint>(gl.internalFormat), static_cast<GLsizei>(entry.width),
                     static_cast<GLsizei>(entry.height), 0, gl.format, gl.type,
                     GlTexels(format, entry));
    }
    QV_GL_CHECK("CreateTexture");
    if (texture >= texels_.size())
        texels_.resize(texture + 64);
    texels_[texture].Reset(levels, count);
    texels_[texture].Record(format, levels, (count < 32 ? 1u << count : 0u) - 1u);
    return texture;
}

void GlBackend::UploadTexture(TextureId texture, D3DFORMAT format, const TextureLevel* levels,
                              uint32_t mask) {
    GlFormat gl;
    if (!LookupFormat(format, &gl))
        return;
    MakeCurrent();
    gl_.BindTexture(0, texture);
    gl_.ActiveTexture(0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (UINT level = 0; mask >> level; ++level) {
        if (!(mask & (1u << level)))
            continue;
        const TextureLevel& entry = levels[level];
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0,
                        static_cast<GLsizei>(entry.width), static_cast<GLsizei>(entry.height),
                        gl.format, gl.type, GlTexels(format, entry));
    }
    QV_GL_CHECK("Upload");
    if (texture < texels_.size())
        texels_[texture].Record(format, levels, mask);
}

const void* GlBackend::GlTexels(D3DFORMAT format, const TextureLevel& level) {
    if (ActiveGlProfile().bgra || !TexelsNeedOrder(format) || !level.texels)
        return level.texels;
    const size_t count = size_t(level.width) * level.height;
    const size_t bytes = count * (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 4 : 2);
    if (texelScratch_.size() < bytes)
        texelScratch_.resize(bytes);
    OrderTexels(format, level.texels, count, texelScratch_.data());
    return texelScratch_.data();
}

bool GlBackend::ReadsTextures() const {
    return ActiveGlProfile().readsObjects; // OpenGL ES has no glGetTexImage
}

void GlBackend::ReadTexture(TextureId texture, D3DFORMAT format, UINT level, uint8_t* texels) {
    GlFormat gl;
    if (!LookupFormat(format, &gl) || !ReadsTextures())
        return;
    MakeCurrent();
    gl_.BindTexture(0, texture);
    gl_.ActiveTexture(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), gl.format, gl.type, texels);
    QV_GL_CHECK("LockRect (texture)");
}

void GlBackend::DestroyTexture(TextureId texture) {
    MakeCurrent();
    if (texture) {
        glDeleteTextures(1, &texture);
        gl_.ForgetTexture(texture); // the name may be reused
        if (texture < texels_.size())
            texels_[texture].Reset(nullptr, 0);
    }
}

} // namespace d3d8_gl
} // namespace platform
