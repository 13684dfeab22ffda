// The packed description of everything that changes the generated fixed-function program.
// Zero-initialised and compared bytewise; numbers (matrices, colours, references) never enter
// it, they live in the uniform block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {
namespace d3d8_gl {

enum class ColorSource : uint8_t { kMaterial = 0, kDiffuse = 1, kSpecular = 2 };
enum class TexGen : uint8_t { kPassThrough = 0, kNormal = 1, kPosition = 2, kReflection = 3 };
// Where a draw's fog factor comes from: none (fog off), computed at each vertex from its eye
// depth or distance, the vertex's own specular alpha, or computed at each pixel from its depth.
enum class FogSource : uint8_t { kNone = 0, kVertex = 1, kSpecularAlpha = 2, kTable = 3 };

struct StageKey {
    uint8_t colorOp;     // D3DTOP_*; 0 marks a stage past the last active one
    uint8_t colorArg[3]; // ARG0, ARG1, ARG2 with modifiers
    uint8_t alphaOp;
    uint8_t alphaArg[3];
    uint8_t hasTexture;
    uint8_t coordSet;       // index of the vertex's coordinate set (pass-through)
    uint8_t coordGen;       // TexGen
    uint8_t transformCount; // 0 (no transform) or 1..4
    uint8_t projected;
    uint8_t resultTemp;
    uint8_t padding[2];
};

struct FfpKey {
    uint32_t fvf;        // vertex format, reduced to the bits that matter
    uint8_t transformed; // XYZRHW
    uint8_t lighting;
    uint8_t normalize;
    uint8_t localViewer;
    uint8_t specular; // D3DRS_SPECULARENABLE
    uint8_t flat;
    uint8_t alphaFunc; // 0 = no test, else D3DCMP_*
    uint8_t diffuseSource, ambientSource, specularSource, emissiveSource;
    uint8_t lightCount;
    uint8_t lightType[8]; // D3DLIGHT_* of each packed light slot
    uint8_t fogSource;    // FogSource
    uint8_t fogMode;      // D3DFOG_* of the vertex or table formula
    uint8_t fogRange;     // vertex fog on the distance to the eye, not its depth
    uint8_t padding;
    StageKey stages[8];

    bool operator==(const FfpKey& other) const {
        return std::memcmp(this, &other, sizeof(FfpKey)) == 0;
    }
};

struct FfpKeyHash {
    size_t operator()(const FfpKey& key) const {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&key);
        uint64_t hash = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof(FfpKey); ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
        return static_cast<size_t>(hash);
    }
};

} // namespace d3d8_gl
} // namespace platform
