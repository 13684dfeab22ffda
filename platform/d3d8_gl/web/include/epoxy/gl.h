// The browser's GL for the backend: OpenGL ES 3.0 as emscripten's WebGL 2 library provides it,
// under the name the backend includes on Linux. The desktop-only enums and calls the backend
// names are declared so that it compiles unchanged; the OpenGL ES profile (gl_profile.cpp)
// never reaches them. Should one be called, it does nothing, but for glClearDepth and
// glDepthRange: those hand their values on to the ES forms, glClearDepthf and glDepthRangef.
#pragma once

#include <GLES3/gl3.h>

#define GL_POINT 0x1B00
#define GL_LINE 0x1B01
#define GL_FILL 0x1B02
#define GL_BACK_LEFT 0x0402
#define GL_TEXTURE_BORDER_COLOR 0x1004
#define GL_MULTISAMPLE 0x809D
#define GL_BGRA 0x80E1
#define GL_CLAMP_TO_BORDER 0x812D
#define GL_DEBUG_OUTPUT_SYNCHRONOUS 0x8242
#define GL_DEBUG_TYPE_ERROR 0x824C
#define GL_UNSIGNED_SHORT_4_4_4_4_REV 0x8365
#define GL_UNSIGNED_SHORT_1_5_5_5_REV 0x8366
#define GL_TEXTURE_LOD_BIAS 0x8501
#define GL_FIRST_VERTEX_CONVENTION 0x8E4D
#define GL_DEBUG_SEVERITY_HIGH 0x9146
#define GL_DEBUG_OUTPUT 0x92E0

typedef void (*GLDEBUGPROC)(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                            const GLchar* message, const void* userParam);

inline int epoxy_gl_version() {
    return 30;
}
inline bool epoxy_has_gl_extension(const char*) {
    return false;
}

inline void glBindVertexBuffer(GLuint, GLuint, GLintptr, GLsizei) {}
inline void glVertexAttribFormat(GLuint, GLint, GLenum, GLboolean, GLuint) {}
inline void glVertexAttribBinding(GLuint, GLuint) {}
inline void glDrawElementsBaseVertex(GLenum, GLsizei, GLenum, const void*, GLint) {}
inline void glMultiDrawElements(GLenum, const GLsizei*, GLenum, const void* const*, GLsizei) {}
inline void glGetTexImage(GLenum, GLint, GLenum, GLenum, void*) {}
inline void glGetBufferSubData(GLenum, GLintptr, GLsizeiptr, void*) {}
inline void glPolygonMode(GLenum, GLenum) {}
inline void glProvokingVertex(GLenum) {}
inline void glDebugMessageCallback(GLDEBUGPROC, const void*) {}
inline void glClearDepth(double depth) {
    glClearDepthf(static_cast<GLfloat>(depth));
}
inline void glDepthRange(double nearZ, double farZ) {
    glDepthRangef(static_cast<GLfloat>(nearZ), static_cast<GLfloat>(farZ));
}
