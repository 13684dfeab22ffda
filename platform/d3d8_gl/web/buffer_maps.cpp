// WebGL 2 maps no buffers, and emscripten's GL library leaves the two calls out. The OpenGL ES
// profile writes buffers with glBufferSubData instead (gl_profile.cpp: no mapBuffers), so these
// only satisfy the link; a map asked for anyway fails as GL reports a failed map.
#include <epoxy/gl.h>

extern "C" void* glMapBufferRange(GLenum, GLintptr, GLsizeiptr, GLbitfield) {
    return nullptr;
}

extern "C" GLboolean glUnmapBuffer(GLenum) {
    return GL_FALSE;
}
