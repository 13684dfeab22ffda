#include "d3d8_gl/magnified_draw.h"

#include "d3d8_gl/contract.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace d3d8_gl {

namespace {

// Texels per pixel the bound must stay under: a level of detail of -0.07 or less, so that no
// rounding of a rasteriser's own reckoning can reach the next level.
constexpr double kMargin = 0.95;
// How far past a primitive's edge, in pixels, a 2x2 quad's helper pixels and the steps between
// them reach.
constexpr double kQuadReach = 3.0;
// Corners of a triangle clipped by the six planes of the clip volume, at most.
constexpr int kMaxCorners = 9;

// A corner in clip space with its coordinates.
struct Corner {
    double c[4]; // x, y, z, w
    double u, v;
};

// Sutherland-Hodgman against the plane where a*x + b*y + c*z + d*w >= 0.
int ClipAgainst(const Corner* in, int count, const double plane[4], Corner* out) {
    auto side = [plane](const Corner& p) {
        return plane[0] * p.c[0] + plane[1] * p.c[1] + plane[2] * p.c[2] + plane[3] * p.c[3];
    };
    int made = 0;
    for (int i = 0; i < count; ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % count];
        const double sa = side(a), sb = side(b);
        if (sa >= 0.0)
            out[made++] = a;
        if ((sa >= 0.0) != (sb >= 0.0)) {
            const double t = sa / (sa - sb);
            Corner& p = out[made++];
            for (int k = 0; k < 4; ++k)
                p.c[k] = a.c[k] + t * (b.c[k] - a.c[k]);
            p.u = a.u + t * (b.u - a.u);
            p.v = a.v + t * (b.v - a.v);
        }
    }
    return made;
}

// A corner on screen: pixels, the reciprocal of w, and u and v over w, each affine on screen.
struct ScreenCorner {
    double x, y, q, uq, vq;
};

// The gradient on screen of an affine value given at three corners; false when the three lie
// on one line.
bool Gradient(const ScreenCorner& a, const ScreenCorner& b, const ScreenCorner& c, double fa,
              double fb, double fc, double* dx, double* dy) {
    const double e1x = b.x - a.x, e1y = b.y - a.y, e2x = c.x - a.x, e2y = c.y - a.y;
    const double det = e1x * e2y - e2x * e1y;
    if (!(std::fabs(det) > 1e-9))
        return false;
    const double f1 = fb - fa, f2 = fc - fa;
    *dx = (f1 * e2y - f2 * e1y) / det;
    *dy = (e1x * f2 - e2x * f1) / det;
    return std::isfinite(*dx) && std::isfinite(*dy);
}

// Whether the polygon (on screen) samples magnified; `limit` is the largest rho allowed.
bool PolygonMagnified(const ScreenCorner* p, int count, double texelsWide, double texelsHigh,
                      double limit) {
    if (count < 3)
        return true; // nothing of it is drawn
    // The three corners spanning the largest area give the planes of q, u*q and v*q.
    int best = -1;
    double area = 0.0;
    for (int i = 1; i + 1 < count; ++i) {
        const double a = std::fabs((p[i].x - p[0].x) * (p[i + 1].y - p[0].y) -
                                   (p[i + 1].x - p[0].x) * (p[i].y - p[0].y));
        if (a > area) {
            area = a;
            best = i;
        }
    }
    if (best < 0)
        return true; // no area: no pixel centre inside
    const ScreenCorner &a = p[0], &b = p[best], &c = p[best + 1];
    double qx, qy, ux, uy, vx, vy;
    if (!Gradient(a, b, c, a.q, b.q, c.q, &qx, &qy) ||
        !Gradient(a, b, c, a.uq, b.uq, c.uq, &ux, &uy) ||
        !Gradient(a, b, c, a.vq, b.vq, c.vq, &vx, &vy))
        return false;
    // du/dx = (ux * q - uq * qx) / q^2, and so on: numerators affine, with constant gradients.
    struct Numerator {
        double gx, gy; // the factors of q and of u*q (or v*q) in it
    };
    const Numerator numerators[4] = {{ux, qx}, {uy, qy}, {vx, qx}, {vy, qy}};
    double largest[4] = {};
    for (int n = 0; n < 4; ++n) {
        const Numerator& f = numerators[n];
        const bool isU = n < 2;
        // The numerator's own gradient, for the reach past the corners.
        const double gx = f.gx * qx - f.gy * (isU ? ux : vx);
        const double gy = f.gx * qy - f.gy * (isU ? uy : vy);
        const double reach = std::hypot(gx, gy) * kQuadReach;
        for (int i = 0; i < count; ++i) {
            const double value = f.gx * p[i].q - f.gy * (isU ? p[i].uq : p[i].vq);
            largest[n] = std::max(largest[n], std::fabs(value) + reach);
        }
    }
    double smallestQ = p[0].q;
    for (int i = 1; i < count; ++i)
        smallestQ = std::min(smallestQ, p[i].q);
    smallestQ -= std::hypot(qx, qy) * kQuadReach;
    if (!(smallestQ > 0.0))
        return false;
    const double q2 = smallestQ * smallestQ;
    const double rhoX = (largest[0] * texelsWide + largest[2] * texelsHigh) / q2;
    const double rhoY = (largest[1] * texelsWide + largest[3] * texelsHigh) / q2;
    return std::isfinite(rhoX) && std::isfinite(rhoY) && std::max(rhoX, rhoY) <= limit;
}

float ReadFloat(const uint8_t* at) {
    float value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

} // namespace

bool SamplesMagnified(const MagnifiedQuery& query) {
    const DWORD position = query.fvf & D3DFVF_POSITION_MASK;
    if (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW)
        return false;
    if (query.coordSet >= TexCoordCount(query.fvf) || !query.vertices || query.stride == 0)
        return false;
    uint32_t triangles = 0;
    switch (query.type) {
    case D3DPT_TRIANGLELIST:
        triangles = query.count / 3;
        break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        triangles = query.count >= 3 ? query.count - 2 : 0;
        break;
    default:
        return false;
    }
    if (triangles > kMagnifiedMaxTriangles)
        return false;
    const bool transformed = position == D3DFVF_XYZRHW;
    UINT coordOffset = TexCoordOffset(query.fvf);
    for (UINT set = 0; set < query.coordSet; ++set)
        coordOffset += 4 * TexCoordFloats(query.fvf, set);
    const UINT coordFloats = TexCoordFloats(query.fvf, query.coordSet);
    const size_t needed = std::max<size_t>(transformed ? 16 : 12, coordOffset + 4 * coordFloats);
    if (needed > query.stride)
        return false;

    float bias = std::isfinite(query.bias) ? query.bias : 0.0f;
    const double limit = kMargin * std::exp2(-static_cast<double>(bias));
    const double halfWidth = 0.5 * query.viewportWidth, halfHeight = 0.5 * query.viewportHeight;
    // The vertex at position `at` of the draw, or false when it lies past its buffer.
    auto vertex = [&](uint32_t at, Corner* out) {
        uint64_t index = uint64_t(query.first) + at;
        if (query.indices) {
            const uint64_t byte = index * query.indexSize;
            if (byte + query.indexSize > query.indexBytes)
                return false;
            if (query.indexSize == 2) {
                uint16_t value;
                std::memcpy(&value, query.indices + byte, 2);
                index = value;
            } else {
                uint32_t value;
                std::memcpy(&value, query.indices + byte, 4);
                index = value;
            }
            index += query.baseVertex;
        }
        const uint64_t offset = index * query.stride;
        if (offset + needed > query.vertexBytes)
            return false;
        const uint8_t* v = query.vertices + offset;
        double p[4] = {ReadFloat(v), ReadFloat(v + 4), ReadFloat(v + 8),
                       transformed ? ReadFloat(v + 12) : 1.0};
        if (transformed) {
            for (int k = 0; k < 4; ++k)
                out->c[k] = p[k];
        } else {
            for (int j = 0; j < 4; ++j) {
                double sum = 0.0;
                for (int i = 0; i < 4; ++i)
                    sum += p[i] * query.clip[i * 4 + j];
                out->c[j] = sum;
            }
        }
        // The set as the vertex program reads it: padded into a transform, else as Direct3D
        // expands a vertex element.
        const uint8_t* set = v + coordOffset;
        double t[4];
        for (UINT k = 0; k < 4; ++k)
            t[k] = k < coordFloats ? ReadFloat(set + 4 * k) : 0.0;
        if (query.textureMatrix) {
            if (coordFloats == 1)
                t[1] = 1.0;
            else if (coordFloats == 2)
                t[2] = 1.0;
            else if (coordFloats == 3)
                t[3] = 1.0;
            const float* m = query.textureMatrix;
            out->u = t[0] * m[0] + t[1] * m[4] + t[2] * m[8] + t[3] * m[12];
            out->v = query.transformCount > 1
                         ? t[0] * m[1] + t[1] * m[5] + t[2] * m[9] + t[3] * m[13]
                         : 0.0;
        } else {
            out->u = t[0];
            out->v = t[1];
        }
        for (double value : out->c)
            if (!std::isfinite(value))
                return false;
        return std::isfinite(out->u) && std::isfinite(out->v);
    };

    // The clip volume -w <= x, y <= w, 0 <= z <= w.
    static const double kPlanes[6][4] = {{1, 0, 0, 1},  {-1, 0, 0, 1}, {0, 1, 0, 1},
                                         {0, -1, 0, 1}, {0, 0, 1, 0},  {0, 0, -1, 1}};
    for (uint32_t t = 0; t < triangles; ++t) {
        uint32_t at[3];
        if (query.type == D3DPT_TRIANGLELIST) {
            at[0] = 3 * t, at[1] = 3 * t + 1, at[2] = 3 * t + 2;
        } else if (query.type == D3DPT_TRIANGLESTRIP) {
            at[0] = t, at[1] = t + 1, at[2] = t + 2;
        } else {
            at[0] = 0, at[1] = t + 1, at[2] = t + 2;
        }
        Corner polygon[2][kMaxCorners];
        for (int k = 0; k < 3; ++k)
            if (!vertex(at[k], &polygon[0][k]))
                return false;
        ScreenCorner screen[kMaxCorners];
        int count = 3;
        if (transformed) {
            // Pixels as given; w is the reciprocal of the given RHW.
            for (int k = 0; k < 3; ++k) {
                const Corner& p = polygon[0][k];
                const double q = p.c[3];
                if (!(q > 0.0))
                    return false;
                screen[k] = {p.c[0], p.c[1], q, p.u * q, p.v * q};
            }
        } else {
            int from = 0;
            for (const auto& plane : kPlanes) {
                count = ClipAgainst(polygon[from], count, plane, polygon[1 - from]);
                from = 1 - from;
                if (count == 0)
                    break;
            }
            for (int k = 0; k < count; ++k) {
                const Corner& p = polygon[from][k];
                if (!(p.c[3] > 0.0))
                    return false; // at the eye: the coordinates' movement has no bound
                const double q = 1.0 / p.c[3];
                screen[k] = {p.c[0] * q * halfWidth, p.c[1] * q * halfHeight, q, p.u * q, p.v * q};
            }
        }
        if (!PolygonMagnified(screen, count, query.texelsWide, query.texelsHigh, limit))
            return false;
    }
    return true;
}

} // namespace d3d8_gl
} // namespace platform
