// The GL copies of the device's buffers and textures.
#include "d3d8_gl/formats.h"
#include "d3d8_gl/gl_backend.h"
#include "d3d8_gl/gl_debug.h"

namespace platform {
namespace d3d8 {

BufferId GlBackend::CreateBuffer(UINT length, bool dynamic, const uint8_t* bytes) {
    MakeCurrent();
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    gl_.BindArrayBuffer(buffer);
    glBufferData(GL_ARRAY_BUFFER, length, bytes, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    QV_GL_CHECK("CreateBuffer");
    return buffer;
}

void GlBackend::WriteBuffer(BufferId buffer, UINT offset, UINT size, const uint8_t* bytes) {
    MakeCurrent();
    gl_.BindArrayBuffer(buffer);
    glBufferSubData(GL_ARRAY_BUFFER, offset, size, bytes);
    QV_GL_CHECK("Unlock");
}

void GlBackend::ReplaceBuffer(BufferId buffer, UINT length, const uint8_t* bytes) {
    MakeCurrent();
    gl_.BindArrayBuffer(buffer);
    // Fresh storage: the GPU may still read the old one, and nobody waits for it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(length), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(length), bytes);
    QV_GL_CHECK("Unlock");
}

void GlBackend::DestroyBuffer(BufferId buffer) {
    MakeCurrent();
    if (buffer) {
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(count - 1));
    if (gl.opaque)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (UINT level = 0; level < count; ++level) {
        const TextureLevel& entry = levels[level];
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                     static_cast<GLint>(gl.internalFormat), static_cast<GLsizei>(entry.width),
                     static_cast<GLsizei>(entry.height), 0, gl.format, gl.type, entry.texels);
    }
    QV_GL_CHECK("CreateTexture");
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
                        gl.format, gl.type, entry.texels);
    }
    QV_GL_CHECK("Upload");
}

void GlBackend::DestroyTexture(TextureId texture) {
    MakeCurrent();
    if (texture) {
        glDeleteTextures(1, &texture);
        gl_.ForgetTexture(texture); // the name may be reused
    }
}

} // namespace d3d8
} // namespace platform
