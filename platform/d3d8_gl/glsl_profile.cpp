#include "d3d8_gl/glsl_profile.h"

#include "d3d8_gl/gl_profile.h"

namespace platform {
namespace d3d8_gl {

std::string ColourInputGlsl(const char* name, int location) {
    const std::string declared = std::string(name) + (ActiveGlProfile().bgra ? "" : "Bytes");
    return "layout(location = " + std::to_string(location) + ") in vec4 " + declared + ";\n";
}

std::string VertexPreludeGlsl(bool diffuse, bool specular) {
    if (ActiveGlProfile().bgra)
        return std::string();
    std::string s;
    if (diffuse)
        s += "    vec4 aDiffuse = aDiffuseBytes.bgra;\n";
    if (specular)
        s += "    vec4 aSpecular = aSpecularBytes.bgra;\n";
    s += "    gl_PointSize = 1.0;\n";
    return s;
}

} // namespace d3d8_gl
} // namespace platform
