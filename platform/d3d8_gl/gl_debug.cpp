#include "d3d8_gl/gl_debug.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

namespace platform {
namespace d3d8_gl {

namespace {

unsigned errorCount = 0;
unsigned programFailures = 0;

#ifdef QUORVANE_GL_CHECKS
void GLAPIENTRY OnDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei,
                               const GLchar* message, const void*) {
    if (type != GL_DEBUG_TYPE_ERROR && severity != GL_DEBUG_SEVERITY_HIGH)
        return;
    ++errorCount;
    std::fprintf(stderr, "d3d8: GL error: %s\n", message);
}
#endif

} // namespace

void InstallGlDebugCallback() {
#ifdef QUORVANE_GL_CHECKS
    if (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug")) {
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(OnDebugMessage, nullptr);
    }
#endif
}

void CheckGlErrors(const char* where) {
    if (!SDL_GL_GetCurrentContext())
        return;
    for (int guard = 0; guard < 16; ++guard) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            return;
        ++errorCount;
        std::fprintf(stderr, "d3d8: GL error 0x%04x after %s\n", error, where);
    }
}

unsigned GlErrorCount() {
    CheckGlErrors("the last operation");
    return errorCount;
}

void ResetGlErrorCount() {
    errorCount = 0;
}

void CountProgramFailure() {
    ++programFailures;
}

unsigned ProgramFailureCount() {
    return programFailures;
}

void ResetProgramFailureCount() {
    programFailures = 0;
}

} // namespace d3d8_gl
} // namespace platform
