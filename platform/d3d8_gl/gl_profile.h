// The one table of what the backend asks of the GL it runs on: the context it requests, the
// version line of its shaders and the features it relies on beyond the common core. Every use
// of such a feature reads it here, so another GL flavour is another row.
#pragma once

namespace platform {
namespace d3d8_gl {

struct GlProfile {
    const char* name;
    int major, minor;       // the context version requested
    bool core;              // a desktop core profile context (else OpenGL ES)
    const char* glsl;       // the first lines of every generated shader
    bool bgra;              // GL_BGRA texture uploads, vertex colours and read-back
    bool borderClamp;       // GL_CLAMP_TO_BORDER and a sampler's border colour (else the edge)
    bool polygonModes;      // glPolygonMode for point and wireframe fill (else solid only)
    bool baseVertex;        // glDrawElementsBaseVertex (else the attributes start further in)
    bool attribBinding;     // vertex formats apart from their buffer (else attribute pointers)
    bool mapBuffers;        // unsynchronised range maps (else buffer sub-data)
    bool firstVertex;       // glProvokingVertex (else flat primitives are turned to end on it)
    bool readsObjects;      // glGetBufferSubData and glGetTexImage
    bool multiDraw;         // glMultiDrawElements (else one draw per range)
    bool lodBias;           // a sampler's GL_TEXTURE_LOD_BIAS
    bool swizzle;           // GL_TEXTURE_SWIZZLE_A (else opaque texels are stored with alpha 1)
    bool multisampleSwitch; // GL_MULTISAMPLE can be turned off
};

// The profile the backend runs on: OpenGL 3.3 core, or OpenGL ES 3.0 (what WebGL 2 offers)
// where QUORVANE_GL_PROFILE=es3 asks for it, or where the build has no desktop GL. Read once.
const GlProfile& ActiveGlProfile();

// The profile a value of QUORVANE_GL_PROFILE names ("core" or "es3"), null for any other.
const GlProfile* FindGlProfile(const char* name);

// Whether a GL_RENDERER string names a driver that rasterises on the CPU, on threads of its
// own beside the one that calls GL (how a frame is best handed over depends on it).
bool SoftwareRasteriser(const char* renderer);

} // namespace d3d8_gl
} // namespace platform
