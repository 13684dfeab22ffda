// The parts of a generated vertex shader that differ by GL profile. Desktop GL reads a
// vertex colour's bytes as B, G, R, A (GL_BGRA); OpenGL ES reads them in memory order, so the
// colour comes in under another name and is reordered at the top of main. ES also leaves a
// point's size undefined unless the shader writes it.
#pragma once

#include <string>

namespace platform {
namespace d3d8_gl {

// The declaration of the colour attribute `name` at `location`.
std::string ColourInputGlsl(const char* name, int location);

// The statements that open main: the reordered colours that were declared, the point size.
std::string VertexPreludeGlsl(bool diffuse, bool specular);

} // namespace d3d8_gl
} // namespace platform
