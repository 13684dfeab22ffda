// Fog in the generated fixed-function programs: which factor a draw's state asks for, the
// code that computes it (at each vertex or at each pixel) and the blend with the fog colour
// after the stages and the specular sum, before the alpha test and alpha blending.
#pragma once

#include "d3d8_gl/ffp_key.h"
#include "d3d8_gl/ffp_uniforms.h"

#include <d3d8types.h>

#include <string>

namespace platform {
namespace d3d8_gl {

// The fog part of the key from the render states and whether the vertices are pre-transformed.
void BuildFogKey(const DWORD* render, bool transformed, FfpKey& key);

// Fog colour, start, end, density, and the depth pixel fog reads: eye depth (w) unless the
// projection's fourth column is (0, 0, 0, 1), an affine projection, where it reads z in
// [0, 1], before the viewport's depth range.
void FillFogUniforms(const DWORD* render, const D3DMATRIX& projection, const D3DVIEWPORT8& viewport,
                     FfpUniforms& u);

// Whether the factor is an interpolated value the vertex program hands on (vFog.x).
bool FogPerVertex(const FfpKey& key);

// Vertex program lines that set vFog, after `eye` (camera-space position, zero for
// pre-transformed vertices) is known; empty where the factor is not per vertex.
std::string FogVertexCode(const FfpKey& key);

// Fragment program lines that blend `current` towards the fog colour; empty without fog.
std::string FogFragmentCode(const FfpKey& key);

} // namespace d3d8_gl
} // namespace platform
