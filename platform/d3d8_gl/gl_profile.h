// The one table of what the backend asks of the GL it runs on: the context it requests, the
// version line of its shaders and the features it relies on beyond the common core. Every use
// of such a feature reads it here, so another GL flavour is another row.
#pragma once

namespace platform {
namespace d3d8_gl {

struct GlProfile {
    const char* name;
    int major, minor;  // the context version requested
    bool core;         // a core profile context (else the flavour's only one)
    const char* glsl;  // the first line of every generated shader
    bool bgra;         // GL_BGRA texture uploads, vertex colours and read-back
    bool borderClamp;  // GL_CLAMP_TO_BORDER (else clamped to the edge)
    bool polygonModes; // glPolygonMode for point and wireframe fill (else solid)
    bool baseVertex;   // glDrawElementsBaseVertex
};

// The profile the backend is built for: OpenGL 3.3 core.
const GlProfile& ActiveGlProfile();

} // namespace d3d8_gl
} // namespace platform
