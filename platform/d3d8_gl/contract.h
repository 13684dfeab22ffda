// What the OpenGL backend takes from Direct3D's rules (platform/d3d8/), by name: the backend
// contract it implements, the device state a draw hands it, and the rules' vertex-format,
// texel-size and back-buffer arithmetic. Everything else of the rules stays in platform::d3d8.
#pragma once

#include "d3d8/backend.h"
#include "d3d8/device_state.h"
#include "d3d8/present_fit.h"
#include "d3d8/texture_formats.h"
#include "d3d8/vertex_format.h"

namespace platform {
namespace d3d8_gl {

// The contract (backend.h).
using d3d8::Adapter;
using d3d8::AdapterLimits;
using d3d8::Backend;
using d3d8::BufferId;
using d3d8::DrawCall;
using d3d8::kDirtyBlend;
using d3d8::kDirtyConstants;
using d3d8::kDirtyDepth;
using d3d8::kDirtyKey;
using d3d8::kDirtyLights;
using d3d8::kDirtyMaterial;
using d3d8::kDirtyRaster;
using d3d8::kDirtySamplers;
using d3d8::kDirtyTextureMatrices;
using d3d8::kDirtyTransforms;
using d3d8::kDirtyUniforms;
using d3d8::kDirtyViewport;
using d3d8::TextureId;
using d3d8::TextureLevel;

// The state a draw is handed (device_state.h).
using d3d8::DeviceState;
using d3d8::kLightSlots;
using d3d8::kMaxActiveLights;
using d3d8::kStages;

// The rules' arithmetic (present_fit.h, texture_formats.h, vertex_format.h).
using d3d8::FitBackBuffer;
using d3d8::TexCoordCount;
using d3d8::TexCoordFloats;
using d3d8::TexCoordOffset;
using d3d8::TexelBytes;
using d3d8::WindowRect;

} // namespace d3d8_gl
} // namespace platform
