// Draws one scene on a device and reads the back buffer back.
#pragma once

#include "scene.h"

#include <cstdint>
#include <vector>

namespace differential {

// What a scene gave: the result of every call in order (by a small tag naming the call) and
// the back buffer's pixels (0xRRGGBB, rows top first).
struct SceneResult {
    std::vector<uint32_t> calls;  // tag << 24 | index
    std::vector<int32_t> results; // HRESULT of each call
    std::vector<uint32_t> pixels; // kWidth * kHeight
};

enum CallTag : uint32_t {
    kCallCreateTexture = 1,
    kCallLockTexture,
    kCallSetTexture,
    kCallSetLight,
    kCallLightEnable,
    kCallSetViewport,
    kCallClear,
    kCallCreateBuffer,
    kCallDraw,
    kCallReadBack,
    kCallSetState,
};

const char* CallName(uint32_t tag);

// Sets every state of the scene, draws it and reads the back buffer into `result`.
void DrawScene(IDirect3DDevice8* device, const Scene& scene, SceneResult& result);

} // namespace differential
