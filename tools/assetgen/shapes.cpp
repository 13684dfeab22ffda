/*
 * Builds boxes, prisms, lathed surfaces and discs as textured triangles and quads added to the
 * caller's Mesh. Outlines pass through Triangulate for their caps and AnalyseContour for their
 * wall normals, and a Frame lifts the 2D results into space; Extrude joins the two. PlanarCorner
 * supplies world-aligned texture coordinates, while caps, non-planar walls and lathed surfaces
 * work out their own. Corner order does not tell which way a face looks, since opposite box faces
 * and both caps of a prism go round the same way; the corner normals carry that. Sizes are divided
 * by `texel`, so it must not be zero.
 */
#include "shapes.h"

#include <cmath>

namespace assetgen {

Corner PlanarCorner(Vec3 p, Vec3 n, double texel) {
    Corner c;
    c.p = p;
    c.n = n;
    double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    double s = 1.0 / texel;
    // Ties go to y, then to x, so a 45 degree slope is still mapped like a floor. Upright faces
    // negate y to make v grow downward: with normal (0, 0, 1), texel 4 and p = (3, 2, 5), u is
    // 0.75 and v is -0.5.
    if (ay >= ax && ay >= az) {
        c.u = p.x * s;
        c.v = p.z * s;
    } else if (ax >= az) {
        c.u = p.z * s;
        c.v = -p.y * s;
    } else {
        c.u = p.x * s;
        c.v = -p.y * s;
    }
    return c;
}

void Box(Mesh& mesh, Vec3 lo, Vec3 hi, double texel, unsigned faces) {
    auto quad = [&](Vec3 n, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        mesh.Quad(PlanarCorner(a, n, texel), PlanarCorner(b, n, texel), PlanarCorner(c, n, texel),
                  PlanarCorner(d, n, texel));
    };
    if (faces & kNegX) {
        quad({-1, 0, 0}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z},
             {lo.x, lo.y, hi.z});
    }
    if (faces & kPosX) {
        quad({1, 0, 0}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z},
             {hi.x, lo.y, hi.z});
    }
    if (faces & kNegY) {
        quad({0, -1, 0}, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z},
             {lo.x, lo.y, hi.z});
    }
    if (faces & kPosY) {
        quad({0, 1, 0}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z},
             {lo.x, hi.y, hi.z});
    }
    if (faces & kNegZ) {
        quad({0, 0, -1}, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
             {lo.x, hi.y, lo.z});
    }
    if (faces & kPosZ) {
        quad({0, 0, 1}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z},
             {lo.x, hi.y, hi.z});
    }
}

void Cap(Mesh& mesh, const Frame& frame, const Contour& outer, const std::vector<Contour>& holes,
         double depth, Vec3 normal, double texel) {
    std::vector<Vec2> pts;
    auto tris = Triangulate(outer, holes, pts);
    // Triangle indices refer to `pts`, which holds the hole points as well as the rim. Texture
    // coordinates come from the outline's own x and y, so they move with the frame instead of
    // following world position.
    auto corner = [&](int i) {
        Corner c;
        c.p = frame.At(pts[size_t(i)], depth);
        c.n = normal;
        c.u = pts[size_t(i)].x / texel;
        c.v = -pts[size_t(i)].y / texel;
        return c;
    };
    for (const auto& t : tris) {
        mesh.Triangle(corner(t[0]), corner(t[1]), corner(t[2]));
    }
}

void Sides(Mesh& mesh, const Frame& frame, const Contour& contour, double d0, double d1,
           double hardAngle, double texel, bool planar) {
    auto verts = AnalyseContour(contour, hardAngle);
    size_t n = verts.size();
    double along = 0;
    auto to3 = [&](Vec2 n2) { return normalize(frame.u * n2.x + frame.v * n2.y); };
    for (size_t i = 0; i < n; ++i) {
        const ContourVertex& a = verts[i];
        // The modulo closes the outline, joining the last vertex back to the first.
        const ContourVertex& b = verts[(i + 1) % n];
        double len = length(b.position - a.position);
        // The wall takes the normal leaving `a` and the one arriving at `b`, both belonging to
        // this edge. At a hard vertex the next wall therefore starts with a different normal,
        // which gives the crease.
        Vec3 na = to3(a.normalOut), nb = to3(b.normalIn);
        auto corner = [&](Vec2 p, Vec3 nrm, double depth, double u) {
            if (planar) {
                return PlanarCorner(frame.At(p, depth), nrm, texel);
            }
            Corner k;
            k.p = frame.At(p, depth);
            k.n = nrm;
            k.u = u / texel;
            k.v = -depth / texel;
            return k;
        };
        mesh.Quad(corner(a.position, na, d0, along), corner(b.position, nb, d0, along + len),
                  corner(b.position, nb, d1, along + len), corner(a.position, na, d1, along));
        // The running length keeps u continuous from wall to wall; the closing wall ends at the
        // full perimeter instead of jumping back to 0.
        along += len;
    }
}

void Extrude(Mesh& capMesh, Mesh& sideMesh, const Frame& frame, const Contour& outer,
             const std::vector<Contour>& holes, double d0, double d1, double texel,
             bool planarSides) {
    // A regular 12-sided outline turns 30 degrees per vertex and is shaded smooth; an octagon
    // turns 45 and keeps its edges.
    const double hard = 35.0 * kPi / 180.0;
    // The d0 cap faces against `w` and the d1 cap along it, so both look outward when d0 is less
    // than d1.
    Cap(capMesh, frame, outer, holes, d0, -frame.w, texel);
    Cap(capMesh, frame, outer, holes, d1, frame.w, texel);
    // Walls want the solid on the left of the direction of travel: outer rim
    // counter-clockwise, holes clockwise.
    Sides(sideMesh, frame, SignedArea(outer) > 0 ? outer : Reversed(outer), d0, d1, hard, texel,
          planarSides);
    for (const Contour& h : holes) {
        Sides(sideMesh, frame, SignedArea(h) < 0 ? h : Reversed(h), d0, d1, hard, texel,
              planarSides);
    }
}

// Needs at least two points to make a surface and at least one for the unsigned n - 1 not to wrap.
// Neighbouring points must differ, or a segment has no direction to take its normal from.
void Lathe(Mesh& mesh, Vec3 centre, const std::vector<ProfilePoint>& profile, int segments,
           double texel) {
    size_t n = profile.size();
    // Profile normals in the (r, y) plane: outward is the right-hand side of travel upward.
    std::vector<Vec2> segNormal(n - 1);
    std::vector<double> arc(n, 0);
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec2 d = normalize(Vec2{profile[i + 1].r - profile[i].r, profile[i + 1].y - profile[i].y});
        // Travel straight up, (0, 1), gives (1, 0), away from the axis; travel inward, (-1, 0),
        // gives (0, 1), facing up.
        segNormal[i] = {d.y, -d.x};
        arc[i + 1] =
            arc[i] + length(Vec2{profile[i + 1].r - profile[i].r, profile[i + 1].y - profile[i].y});
    }
    auto normalAt = [&](size_t seg, size_t point) {
        const ProfilePoint& p = profile[point];
        // The end points have a single neighbouring segment, so they are handled like creases;
        // this also keeps point - 1 and point inside segNormal below.
        if (p.hard || point == 0 || point == n - 1) {
            return segNormal[seg];
        }
        return normalize(segNormal[point - 1] + segNormal[point]);
    };
    double maxR = 0;
    for (const ProfilePoint& p : profile) {
        maxR = std::max(maxR, p.r);
    }
    // Whole repeats around, so the seam matches; sized by the widest ring.
    double repeats = std::max(1.0, std::round(2 * kPi * maxR / texel));
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec2 n0 = normalAt(i, i), n1 = normalAt(i, i + 1);
        for (int s = 0; s < segments; ++s) {
            double a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
            auto corner = [&](size_t pi, Vec2 nrm, double a, int step) {
                Corner c;
                double ca = std::cos(a), sa = std::sin(a);
                c.p = centre + Vec3{profile[pi].r * ca, profile[pi].y, profile[pi].r * sa};
                c.n = normalize(Vec3{nrm.x * ca, nrm.y, nrm.x * sa});
                // Taken from the step, not the angle, so the last segment ends at u = repeats and
                // does not run backwards to 0.
                c.u = repeats * step / segments;
                c.v = -arc[pi] / texel;
                return c;
            };
            mesh.Quad(corner(i, n0, a0, s), corner(i, n0, a1, s + 1), corner(i + 1, n1, a1, s + 1),
                      corner(i + 1, n1, a0, s));
        }
    }
}

void Disc(Mesh& mesh, Vec3 centre, double inner, double outer, int segments, bool up,
          double texel) {
    Vec3 n{0, up ? 1.0 : -1.0, 0};
    for (int s = 0; s < segments; ++s) {
        double a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
        auto at = [&](double r, double a) {
            return PlanarCorner(centre + Vec3{r * std::cos(a), 0, r * std::sin(a)}, n, texel);
        };
        // Without a hole the inner edge would shrink to a point, so a fan of triangles about the
        // centre replaces the quads.
        if (inner <= 0) {
            mesh.Triangle(PlanarCorner(centre, n, texel), at(outer, a0), at(outer, a1));
        } else {
            mesh.Quad(at(inner, a0), at(outer, a0), at(outer, a1), at(inner, a1));
        }
    }
}

} // namespace assetgen
