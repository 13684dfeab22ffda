#include "d3d8_gl/visible_quad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform {
namespace d3d8_gl {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Whether a fragment of alpha 0 fails the alpha test (the reference taken as the device does).
bool ZeroAlphaFails(const DeviceState& state) {
    if (!state.render[D3DRS_ALPHATESTENABLE])
        return false;
    const DWORD reference = state.render[D3DRS_ALPHAREF] & 0xFF;
    switch (state.render[D3DRS_ALPHAFUNC]) {
    case D3DCMP_NEVER:
    case D3DCMP_GREATER:
        return true;
    case D3DCMP_LESS:
    case D3DCMP_NOTEQUAL:
        return reference == 0;
    case D3DCMP_EQUAL:
    case D3DCMP_GREATEREQUAL:
        return reference != 0;
    default:
        return false;
    }
}

// Whether the result's alpha is 0 wherever stage 0's texture alpha is, with no later stage.
bool AlphaFollowsTexture(const DeviceState& state) {
    const DWORD* s = state.stage[0];
    if (s[D3DTSS_COLOROP] == D3DTOP_DISABLE || s[D3DTSS_COLOROP] == D3DTOP_DOTPRODUCT3 ||
        state.stage[1][D3DTSS_COLOROP] != D3DTOP_DISABLE)
        return false;
    const bool first = s[D3DTSS_ALPHAARG1] == D3DTA_TEXTURE;
    const bool second = s[D3DTSS_ALPHAARG2] == D3DTA_TEXTURE;
    switch (s[D3DTSS_ALPHAOP]) {
    case D3DTOP_SELECTARG1:
        return first;
    case D3DTOP_SELECTARG2:
        return second;
    case D3DTOP_MODULATE:
    case D3DTOP_MODULATE2X:
    case D3DTOP_MODULATE4X:
        return first || second;
    default:
        return false;
    }
}

struct Corner {
    double x, y, u, v;
};

bool ReadCorners(DWORD fvf, const void* vertices, UINT stride, Corner corners[4]) {
    const UINT texOffset = TexCoordOffset(fvf);
    const uint8_t* bytes = static_cast<const uint8_t*>(vertices);
    float firstRhw = 0.0f;
    for (int i = 0; i < 4; ++i) {
        float position[4], coordinates[2];
        std::memcpy(position, bytes + size_t(i) * stride, sizeof(position));
        std::memcpy(coordinates, bytes + size_t(i) * stride + texOffset, sizeof(coordinates));
        // One reciprocal w for all: then coordinates interpolate linearly across the screen.
        if (i == 0)
            firstRhw = position[3];
        if (position[3] != firstRhw)
            return false;
        corners[i] = {position[0], position[1], coordinates[0], coordinates[1]};
        for (double value : {corners[i].x, corners[i].y, corners[i].u, corners[i].v})
            if (!std::isfinite(value))
                return false;
    }
    return true;
}

// The range of one texture coordinate that reaches a visible texel in a level `size` texels
// long: bilinear samples reach half a texel out, and half a texel more covers rounding. Where
// the visible texels touch an edge, clamping stretches them out for ever.
void Reach(UINT first, UINT end, UINT size, double& low, double& high) {
    const double lo = first == 0 ? -kInfinity : (double(first) - 1.0) / size;
    const double hi = end >= size ? kInfinity : (double(end) + 1.0) / size;
    low = std::min(low, lo);
    high = std::max(high, hi);
}

} // namespace

bool FindVisibleQuadRect(const DeviceState& state, const TextureTexels* texture,
                         D3DPRIMITIVETYPE type, UINT vertexCount, const void* vertices, UINT stride,
                         RECT* rect) {
    const DWORD fvf = state.vertexShader;
    const DWORD* s = state.stage[0];
    if ((type != D3DPT_TRIANGLEFAN && type != D3DPT_TRIANGLESTRIP) || vertexCount != 4 ||
        !texture || texture->levels() == 0 || (fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW ||
        TexCoordCount(fvf) < 1 || TexCoordFloats(fvf, 0) != 2 || s[D3DTSS_TEXCOORDINDEX] != 0 ||
        s[D3DTSS_TEXTURETRANSFORMFLAGS] != D3DTTFF_DISABLE ||
        s[D3DTSS_ADDRESSU] != D3DTADDRESS_CLAMP || s[D3DTSS_ADDRESSV] != D3DTADDRESS_CLAMP ||
        s[D3DTSS_MINFILTER] > D3DTEXF_LINEAR || s[D3DTSS_MAGFILTER] > D3DTEXF_LINEAR ||
        state.render[D3DRS_WRAP0] != 0 || !ZeroAlphaFails(state) || !AlphaFollowsTexture(state))
        return false;
    Corner c[4];
    if (!ReadCorners(fvf, vertices, stride, c))
        return false;

    // u = a x + b y + e and v = c x + d y + f through the first three corners; the fourth
    // must follow (a strip's and a fan's fourth corner are both the one opposite the first).
    const double det =
        (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
    if (std::fabs(det) < 1e-9)
        return false;
    auto solve = [&](double Corner::*t, double& gx, double& gy, double& g0) {
        const double d1 = c[1].*t - c[0].*t, d2 = c[2].*t - c[0].*t;
        gx = (d1 * (c[2].y - c[0].y) - d2 * (c[1].y - c[0].y)) / det;
        gy = (d2 * (c[1].x - c[0].x) - d1 * (c[2].x - c[0].x)) / det;
        g0 = c[0].*t - gx * c[0].x - gy * c[0].y;
    };
    double a, b, e, cc, d, f;
    solve(&Corner::u, a, b, e);
    solve(&Corner::v, cc, d, f);
    const UINT topWidth = texture->width(0), topHeight = texture->height(0);
    const double width = topWidth, height = topHeight;
    const double mapDet = a * d - b * cc;
    if (std::fabs(mapDet * width * height) < 1e-9 ||
        std::fabs(a * c[3].x + b * c[3].y + e - c[3].u) * width > 0.01 ||
        std::fabs(cc * c[3].x + d * c[3].y + f - c[3].v) * height > 0.01)
        return false;

    // The levels a sample may read: the level of detail of this mapping, with room to spare,
    // and every level above it.
    UINT last = 0;
    const UINT levels = texture->levels();
    if (s[D3DTSS_MIPFILTER] != D3DTEXF_NONE && levels > 1) {
        const double rho =
            std::max(std::hypot(a * width, cc * height), std::hypot(b * width, d * height));
        float bias;
        std::memcpy(&bias, &s[D3DTSS_MIPMAPLODBIAS], sizeof(bias));
        const double lod = std::log2(rho) + (std::isfinite(bias) ? bias : 0.0) + 0.5;
        const double reach = std::max(lod, double(s[D3DTSS_MAXMIPLEVEL])) + 1.0;
        last = reach >= double(levels - 1) ? levels - 1 : reach <= 0.0 ? 0 : UINT(reach);
    }
    double uLow = kInfinity, uHigh = -kInfinity, vLow = kInfinity, vHigh = -kInfinity;
    for (UINT level = 0; level <= last; ++level) {
        TexelBounds bounds;
        if (!texture->Visible(level, &bounds))
            return false;
        if (bounds.empty())
            continue;
        const UINT w = std::max(1u, topWidth >> level), h = std::max(1u, topHeight >> level);
        Reach(bounds.left, bounds.right, w, uLow, uHigh);
        Reach(bounds.top, bounds.bottom, h, vLow, vHigh);
    }

    // The quad's own coordinate range bounds those reaches; their corners map back to screen.
    double uMin = kInfinity, uMax = -kInfinity, vMin = kInfinity, vMax = -kInfinity;
    double xMin = kInfinity, xMax = -kInfinity, yMin = kInfinity, yMax = -kInfinity;
    for (const Corner& corner : c) {
        uMin = std::min(uMin, corner.u), uMax = std::max(uMax, corner.u);
        vMin = std::min(vMin, corner.v), vMax = std::max(vMax, corner.v);
        xMin = std::min(xMin, corner.x), xMax = std::max(xMax, corner.x);
        yMin = std::min(yMin, corner.y), yMax = std::max(yMax, corner.y);
    }
    uLow = std::max(uLow, uMin), uHigh = std::min(uHigh, uMax);
    vLow = std::max(vLow, vMin), vHigh = std::min(vHigh, vMax);
    if (uLow > uHigh || vLow > vHigh) {
        *rect = RECT{0, 0, 0, 0};
        return true;
    }
    double left = kInfinity, right = -kInfinity, upper = kInfinity, lower = -kInfinity;
    for (double u : {uLow, uHigh})
        for (double v : {vLow, vHigh}) {
            const double du = u - e, dv = v - f;
            const double x = (d * du - b * dv) / mapDet, y = (a * dv - cc * du) / mapDet;
            left = std::min(left, x), right = std::max(right, x);
            upper = std::min(upper, y), lower = std::max(lower, y);
        }
    left = std::max(left, xMin), right = std::min(right, xMax);
    upper = std::max(upper, yMin), lower = std::min(lower, yMax);
    if (left > right || upper > lower) {
        *rect = RECT{0, 0, 0, 0};
        return true;
    }
    // Pixel centres lie on whole coordinates; a pixel of margin on each side.
    auto whole = [](double value) {
        return static_cast<LONG>(std::min(std::max(value, -1e9), 1e9));
    };
    *rect = RECT{whole(std::floor(left) - 1.0), whole(std::floor(upper) - 1.0),
                 whole(std::ceil(right) + 2.0), whole(std::ceil(lower) + 2.0)};
    return true;
}

} // namespace d3d8_gl
} // namespace platform
