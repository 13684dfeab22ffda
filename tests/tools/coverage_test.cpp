// Flat surfaces of the generated models sampled on a grid: each point of a surface is
// covered by exactly one triangle. A second triangle there would fight the first in the depth
// buffer; none would be a hole to the sky.
#include "generated_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const std::string kData = std::string(QUORVANE_RUN_DIR) + "/data/objects/";

struct Tri2 {
    double ax, ay, bx, by, cx, cy;
};

// The triangles lying in the plane {axis} = {level} and facing {sign}, projected onto the
// other two axes.
std::vector<Tri2> FacesInPlane(const generated_model::Model& m, int axis, double level,
                               double sign) {
    std::vector<Tri2> out;
    int u = axis == 0 ? 1 : 0, v = axis == 2 ? 1 : 2;
    for (const auto& mesh : m.meshes) {
        for (const auto& f : mesh.faces) {
            const auto& a = mesh.vertices[size_t(f[0])];
            const auto& b = mesh.vertices[size_t(f[1])];
            const auto& c = mesh.vertices[size_t(f[2])];
            if (std::fabs(a[axis] - level) > 1e-4 || std::fabs(b[axis] - level) > 1e-4 ||
                std::fabs(c[axis] - level) > 1e-4)
                continue;
            const auto& n = mesh.normals[size_t(f[3])];
            if (n[axis] * sign < 0.5)
                continue;
            out.push_back({a[u], a[v], b[u], b[v], c[u], c[v]});
        }
    }
    return out;
}

int Coverage(const std::vector<Tri2>& tris, double x, double y) {
    int count = 0;
    for (const Tri2& t : tris) {
        double d1 = (t.bx - t.ax) * (y - t.ay) - (t.by - t.ay) * (x - t.ax);
        double d2 = (t.cx - t.bx) * (y - t.by) - (t.cy - t.by) * (x - t.bx);
        double d3 = (t.ax - t.cx) * (y - t.cy) - (t.ay - t.cy) * (x - t.cx);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        count += (neg && pos) ? 0 : 1;
    }
    return count;
}

// Samples a rectangle on an offset grid (off the round numbers the geometry is built on).
void ExpectCoveredOnce(const std::vector<Tri2>& tris, double x0, double y0, double x1, double y1,
                       double step, const std::function<bool(double, double)>& skip,
                       const std::string& what) {
    int bad = 0;
    for (double y = y0 + step * 0.37; y < y1; y += step)
        for (double x = x0 + step * 0.61; x < x1; x += step) {
            if (skip && skip(x, y))
                continue;
            int c = Coverage(tris, x, y);
            if (c != 1 && bad++ < 5)
                ADD_FAILURE() << what << ": (" << x << ", " << y << ") covered " << c << " times";
        }
    EXPECT_EQ(bad, 0) << what;
}

generated_model::Model Read(const std::string& path) {
    std::string error;
    generated_model::Model m = generated_model::Read(kData + path, error);
    EXPECT_EQ(error, "");
    return m;
}

TEST(Coverage, CourtyardFloorHasNoGapsOrOverlaps) {
    generated_model::Model level = Read("level/level.txt");
    ExpectCoveredOnce(FacesInPlane(level, 1, 0.0, 1), -19.5, -19.5, 19.5, 19.5, 0.23, nullptr,
                      "floor");
}

TEST(Coverage, RaisedTopsHaveNoGapsOrOverlaps) {
    generated_model::Model level = Read("level/level.txt");
    // What stands on them (pilasters, monuments) has no faces of its own in these planes.
    ExpectCoveredOnce(FacesInPlane(level, 1, 1.2, 1), -9, 12, 9, 19.5, 0.17, nullptr, "terrace");
    ExpectCoveredOnce(FacesInPlane(level, 1, 0.9, 1), -7, -19.5, 7, -14, 0.17, nullptr, "dais");
}

// The doors fill the gate in the middle of the north wall and are faced on both sides, so
// neither the courtyard nor the land outside sees through them.
TEST(Coverage, GateDoorsCloseTheArchFromBothSides) {
    generated_model::Model level = Read("level/level.txt");
    const double half = 1.8, sill = 1.2, spring = 3.4;
    auto outsideArch = [&](double x, double y) {
        return y > spring && std::hypot(x, y - spring) > half - 0.02;
    };
    for (double facing : {-1.0, 1.0})
        ExpectCoveredOnce(FacesInPlane(level, 2, 20.0, facing), -half + 0.02, sill + 0.02,
                          half - 0.02, spring + half - 0.02, 0.07, outsideArch,
                          facing < 0 ? "doors seen from the courtyard" : "doors seen from outside");
}

TEST(Coverage, TitleFacesCoverTheLettersOnceAndLeaveTheirCountersOpen) {
    generated_model::Model title = Read("qvn/qvn.txt");
    // The faces are domed: take the front cap by its depth, whatever the normals lean.
    std::vector<Tri2> front;
    double zMax = -1e9;
    for (const auto& mesh : title.meshes)
        for (const auto& v : mesh.vertices)
            zMax = std::max(zMax, double(v[2]));
    for (const auto& mesh : title.meshes) {
        for (const auto& f : mesh.faces) {
            const auto& a = mesh.vertices[size_t(f[0])];
            const auto& b = mesh.vertices[size_t(f[1])];
            const auto& c = mesh.vertices[size_t(f[2])];
            if (a[2] > zMax - 1e-4 && b[2] > zMax - 1e-4 && c[2] > zMax - 1e-4)
                front.push_back({a[0], a[1], b[0], b[1], c[0], c[1]});
        }
    }
    ASSERT_GT(front.size(), 200u);
    // The word's box on the front cap.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Tri2& t : front)
        for (double x : {t.ax, t.bx, t.cx})
            x0 = std::min(x0, x), x1 = std::max(x1, x);
    for (const Tri2& t : front)
        for (double y : {t.ay, t.by, t.cy})
            y0 = std::min(y0, y), y1 = std::max(y1, y);
    ASSERT_GT(x1 - x0, 1.0);
    const double step = (x1 - x0) / 660;
    int covered = 0, overlapped = 0, samples = 0;
    for (double y = y0 + step * 0.37; y < y1; y += step)
        for (double x = x0 + step * 0.61; x < x1; x += step) {
            int c = Coverage(front, x, y);
            covered += c > 0 ? 1 : 0;
            overlapped += c > 1 ? 1 : 0;
            ++samples;
        }
    EXPECT_EQ(overlapped, 0);
    // Ink covers a good part of the word's box but not all: the counters of Q, O, R, A
    // stay open.
    double fraction = double(covered) / samples;
    EXPECT_GT(fraction, 0.15);
    EXPECT_LT(fraction, 0.6);
}

} // namespace
