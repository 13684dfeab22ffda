// Forced into every file of Direct3D's rules and of the null backend: they compile without any
// graphics library, so a GL or SDL header included there, or any use of their names, stops the
// build.
#pragma once

#pragma GCC poison GLenum GLuint GLint GLsizei epoxy_gl_version SDL_Window SDL_GLContext
