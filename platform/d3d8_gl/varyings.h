// The values the generated vertex program hands to the fragment program, packed into as few
// interpolated vec4 slots as their used components fill. Each slot costs the rasteriser a set
// of plane equations per triangle and an interpolation per pixel; a value that is the same at
// every vertex (the material's alpha, a constant) travels in no slot at all.
#pragma once

#include "d3d8_gl/ffp_key.h"

#include <string>

namespace platform {
namespace d3d8_gl {

struct VaryingCode {
    std::string vertexDeclarations;   // outputs, before main
    std::string vertexLocals;         // vDiffuse, vSpecular, vTex<n> as locals, first in main
    std::string vertexStores;         // the locals into the outputs, last in main
    std::string fragmentDeclarations; // inputs, before main
    std::string fragmentLoads;        // vDiffuse, vSpecular, vTex<n> again, first in main
};

VaryingCode PlanVaryings(const FfpKey& key);

} // namespace d3d8_gl
} // namespace platform
