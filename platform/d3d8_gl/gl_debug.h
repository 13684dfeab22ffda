// GL error accounting. With QUORVANE_GL_CHECKS every device operation ends with a check, and a
// KHR_debug callback reports errors as they happen; tests assert the count stays 0.
#pragma once

namespace platform {
namespace d3d8_gl {

// Installs the debug callback on the current context where the driver offers it.
void InstallGlDebugCallback();

// Drains glGetError on the current context (if any) and counts what it finds.
void CheckGlErrors(const char* where);

// Errors counted since the process started (or the last reset). Drains pending errors first.
unsigned GlErrorCount();
void ResetGlErrorCount();

// Generated programs that failed to compile or link, in every build: each is a fault of the
// generator (the draw that needed it is refused), and tests assert the count stays 0.
void CountProgramFailure();
unsigned ProgramFailureCount();
void ResetProgramFailureCount();

} // namespace d3d8_gl
} // namespace platform

#ifdef QUORVANE_GL_CHECKS
#define QV_GL_CHECK(where) ::platform::d3d8_gl::CheckGlErrors(where)
#else
#define QV_GL_CHECK(where) ((void)0)
#endif
