/*
 * Measures, tidies and triangulates flat outlines, and finds the normals and miters along them.
 * Triangulate turns the rim counter-clockwise and the holes clockwise, cuts each hole into the rim
 * along a doubled edge, and clips triangles off the single ring that results. The ring holds
 * indices, so bridging repeats indices but never points, and the triangles index the caller's
 * points list. AnalyseContour stands apart and keeps the direction it is given.
 */
#include "polygon.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Shoelace sum, positive for counter-clockwise: the unit square from the origin adds 0 + 1 + 1 +
// 0, halved to 1. An empty contour gives 0.
double SignedArea(const Contour& c) {
    double a = 0;
    for (size_t i = 0, n = c.size(); i < n; ++i) {
        a += cross(c[i], c[(i + 1) % n]);
    }
    return a * 0.5;
}

bool PointInContour(const Contour& c, Vec2 p) {
    bool inside = false;
    for (size_t i = 0, n = c.size(), j = n - 1; i < n; j = i++) {
        // An edge counts only if exactly one end lies above p. That counts a vertex level with p
        // once where the outline passes through it, and skips horizontal edges, so the division
        // below never meets a zero.
        if ((c[i].y > p.y) != (c[j].y > p.y)) {
            double x = c[j].x + (p.y - c[j].y) * (c[i].x - c[j].x) / (c[i].y - c[j].y);
            if (p.x < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

Contour Reversed(const Contour& c) {
    return Contour(c.rbegin(), c.rend());
}

Contour Simplify(const Contour& c, double tolerance) {
    Contour out;
    for (const Vec2& p : c) {
        // Distance is taken from the last kept point, so small steps still add up: with tolerance
        // 0.1, x = 0, 0.06, 0.12 keeps 0 and 0.12.
        if (out.empty() || length(p - out.back()) > tolerance) {
            out.push_back(p);
        }
    }
    // The contour is closed, so points at the end that crowd the first one go too; the first
    // stays.
    while (out.size() > 1 && length(out.front() - out.back()) <= tolerance) {
        out.pop_back();
    }
    bool changed = true;
    while (changed && out.size() > 3) {
        changed = false;
        for (size_t i = 0; i < out.size(); ++i) {
            size_t n = out.size();
            Vec2 a = out[(i + n - 1) % n], b = out[i], c2 = out[(i + 1) % n];
            double area = std::fabs(cross(b - a, c2 - a));
            // Drops nearly straight points. The dot product spares the tip of a spike, where the
            // outline doubles back with almost no area. Each removal changes the neighbours, so
            // the scan starts again.
            if (area < tolerance * tolerance && dot(b - a, c2 - b) > 0) {
                out.erase(out.begin() + long(i));
                changed = true;
                break;
            }
        }
    }
    return out;
}

namespace {

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    double d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
    double d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
    // Strict signs mean that touching ends do not count as crossing, so a bridge may start and end
    // on vertices of the rings it is tested against.
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool CrossesAny(Vec2 a, Vec2 b, const std::vector<Vec2>& pts, const std::vector<int>& ring) {
    for (size_t i = 0, n = ring.size(); i < n; ++i) {
        if (SegmentsCross(a, b, pts[size_t(ring[i])], pts[size_t(ring[(i + 1) % n])])) {
            return true;
        }
    }
    return false;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Expects a, b, c counter-clockwise. Points on an edge count as inside.
    return cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0;
}

// Joins each hole to the ring through the nearest ring vertex that sees it.
void BridgeHoles(std::vector<int>& ring, std::vector<std::vector<int>> holes,
                 const std::vector<Vec2>& pts) {
    // Holes reaching furthest right are joined first and become part of the ring, so later holes
    // can bridge to them.
    std::sort(holes.begin(), holes.end(),
              [&](const std::vector<int>& a, const std::vector<int>& b) {
                  auto maxX = [&](const std::vector<int>& h) {
                      double m = -1e30;
                      for (int i : h) {
                          m = std::max(m, pts[size_t(i)].x);
                      }
                      return m;
                  };
                  return maxX(a) > maxX(b);
              });
    for (size_t h = 0; h < holes.size(); ++h) {
        const std::vector<int>& hole = holes[h];
        size_t mi = 0;
        for (size_t i = 1; i < hole.size(); ++i) {
            if (pts[size_t(hole[i])].x > pts[size_t(hole[mi])].x) {
                mi = i;
            }
        }
        Vec2 m = pts[size_t(hole[mi])];
        std::vector<size_t> order(ring.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return length(pts[size_t(ring[a])] - m) < length(pts[size_t(ring[b])] - m);
        });
        // The nearest vertex is the fallback if every candidate is blocked.
        size_t chosen = order.front();
        for (size_t cand : order) {
            Vec2 v = pts[size_t(ring[cand])];
            bool blocked = CrossesAny(m, v, pts, ring);
            // Holes before h are already in the ring; hole h itself is tested so that the bridge
            // does not cut through it.
            for (size_t k = h; k < holes.size() && !blocked; ++k) {
                blocked = CrossesAny(m, v, pts, holes[k]);
            }
            if (!blocked) {
                chosen = cand;
                break;
            }
        }
        // Goes out to the hole, once round it and back, repeating both bridge ends: ring 0 1 2 3
        // with hole 4 5 6, joined from 1 to 4, becomes 0 1 4 5 6 4 1 2 3.
        std::vector<int> merged;
        merged.insert(merged.end(), ring.begin(), ring.begin() + long(chosen) + 1);
        for (size_t i = 0; i <= hole.size(); ++i) {
            merged.push_back(hole[(mi + i) % hole.size()]);
        }
        merged.insert(merged.end(), ring.begin() + long(chosen), ring.end());
        ring.swap(merged);
    }
}

} // namespace

std::vector<std::array<int, 3>> Triangulate(const Contour& outer, const std::vector<Contour>& holes,
                                            std::vector<Vec2>& points) {
    points.clear();
    std::vector<int> ring;
    Contour rim = SignedArea(outer) < 0 ? Reversed(outer) : outer;
    for (const Vec2& p : rim) {
        ring.push_back(int(points.size()));
        points.push_back(p);
    }
    std::vector<std::vector<int>> holeRings;
    for (const Contour& hole : holes) {
        Contour h = SignedArea(hole) > 0 ? Reversed(hole) : hole;
        std::vector<int> idx;
        for (const Vec2& p : h) {
            idx.push_back(int(points.size()));
            points.push_back(p);
        }
        holeRings.push_back(idx);
    }
    BridgeHoles(ring, holeRings, points);

    std::vector<std::array<int, 3>> tris;
    // Each pass removes one vertex, with or without a triangle, so the loop ends.
    while (ring.size() > 3) {
        size_t n = ring.size();
        size_t best = n;
        double bestScore = -1;
        for (size_t i = 0; i < n; ++i) {
            Vec2 a = points[size_t(ring[(i + n - 1) % n])], b = points[size_t(ring[i])],
                 c = points[size_t(ring[(i + 1) % n])];
            double turn = cross(b - a, c - b);
            // On a counter-clockwise ring only a left turn can be an ear; straight and reflex
            // corners are passed over.
            if (turn <= 1e-14) {
                continue;
            }
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                Vec2 p = points[size_t(ring[j])];
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) {
                    continue;
                }
                // Without this, a twin lying exactly on a corner would count as inside and rule
                // out ears beside a bridge.
                if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) ||
                    (p.x == c.x && p.y == c.y)) {
                    continue; // the bridge's twin points
                }
                empty = !InTriangle(p, a, b, c);
            }
            if (!empty) {
                continue;
            }
            // Prefer well-shaped ears: the smallest angle of the triangle, roughly.
            double la = length(b - a), lb = length(c - b), lc = length(a - c);
            // Twice the area over the summed squared sides, which does not depend on size: an
            // equilateral triangle scores about 0.29, a sliver nearly 0.
            double score = turn / (la * la + lb * lb + lc * lc);
            if (score > bestScore) {
                bestScore = score;
                best = i;
            }
        }
        if (best == n) {
            // No clean ear (rounding trouble): drop the flattest vertex rather than loop.
            double flattest = 1e30;
            for (size_t i = 0; i < n; ++i) {
                Vec2 a = points[size_t(ring[(i + n - 1) % n])], b = points[size_t(ring[i])],
                     c = points[size_t(ring[(i + 1) % n])];
                double t = std::fabs(cross(b - a, c - b));
                if (t < flattest) {
                    flattest = t;
                    best = i;
                }
            }
            ring.erase(ring.begin() + long(best));
            continue;
        }
        tris.push_back({ring[(best + n - 1) % n], ring[best], ring[(best + 1) % n]});
        ring.erase(ring.begin() + long(best));
    }
    // Fewer than three points in the input leave no triangle at all.
    if (ring.size() == 3) {
        tris.push_back({ring[0], ring[1], ring[2]});
    }
    return tris;
}

std::vector<ContourVertex> AnalyseContour(const Contour& c, double hardAngle) {
    std::vector<ContourVertex> out(c.size());
    size_t n = c.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 prev = c[(i + n - 1) % n], cur = c[i], next = c[(i + 1) % n];
        Vec2 dirIn = normalize(cur - prev), dirOut = normalize(next - cur);
        ContourVertex& v = out[i];
        v.position = cur;
        v.normalIn = perpendicular(dirIn);
        v.normalOut = perpendicular(dirOut);
        double cosTurn = dot(dirIn, dirOut);
        // A sharper turn has a smaller cosine: at a limit of 60 degrees, a right-angled turn gives
        // 0 < 0.5 and is hard.
        v.hard = cosTurn < std::cos(hardAngle);
        Vec2 avg = normalize(v.normalIn + v.normalOut);
        double cosHalf = dot(avg, v.normalIn);
        // Lengthens the miter so that an offset keeps its distance from both edges: a right angle
        // gives 1 / 0.707, about 1.41. The cap is 1 / 0.35, about 2.86.
        double scale = 1.0 / std::max(cosHalf, 0.35); // limits the miter at sharp spikes
        v.miter = avg * -scale;
        // Soft vertices share one averaged normal. This has to follow the miter, whose cosine
        // needs the edge's own normal.
        if (!v.hard) {
            v.normalIn = avg;
            v.normalOut = avg;
        }
    }
    return out;
}

} // namespace assetgen
