#include "d3d8_gl/gl_profile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace d3d8_gl {

namespace {

// Every feature named, so that a row reads as what that GL has.
GlProfile OpenGl33Core() {
    GlProfile p{};
    p.name = "OpenGL 3.3 core";
    p.major = 3;
    p.minor = 3;
    p.core = true;
    p.glsl = "#version 330 core\n";
    p.bgra = p.borderClamp = p.polygonModes = p.baseVertex = p.attribBinding = true;
    p.mapBuffers = p.firstVertex = p.readsObjects = p.multiDraw = p.lodBias = true;
    p.swizzle = p.multisampleSwitch = true;
    return p;
}

// OpenGL ES 3.0 as WebGL 2 exposes it: none of the desktop extras, and not even ES's texture
// swizzles, which WebGL leaves out.
GlProfile OpenGlEs30() {
    GlProfile p{};
    p.name = "OpenGL ES 3.0";
    p.major = 3;
    p.minor = 0;
    p.core = false;
    p.glsl = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return p;
}

const GlProfile& Core() {
    static const GlProfile profile = OpenGl33Core();
    return profile;
}

const GlProfile& Es30() {
    static const GlProfile profile = OpenGlEs30();
    return profile;
}

const GlProfile& ChooseProfile() {
#ifdef QUORVANE_GLES_ONLY
    return Es30();
#else
    const char* wanted = std::getenv("QUORVANE_GL_PROFILE");
    if (!wanted || !*wanted)
        return Core();
    if (const GlProfile* profile = FindGlProfile(wanted))
        return *profile;
    std::fprintf(stderr, "d3d8: no GL profile \"%s\"; using %s\n", wanted, Core().name);
    return Core();
#endif
}

} // namespace

const GlProfile* FindGlProfile(const char* name) {
    if (std::strcmp(name, "core") == 0)
        return &Core();
    if (std::strcmp(name, "es3") == 0)
        return &Es30();
    return nullptr;
}

const GlProfile& ActiveGlProfile() {
    static const GlProfile& profile = ChooseProfile();
    return profile;
}

bool SoftwareRasteriser(const char* renderer) {
    static const char* const kNames[] = {"llvmpipe", "softpipe", "SwiftShader"};
    if (!renderer)
        return false;
    for (const char* name : kNames)
        if (std::strstr(renderer, name))
            return true;
    return false;
}

} // namespace d3d8_gl
} // namespace platform
