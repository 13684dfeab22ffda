// The title: the name as solid letters with rounded edges. Faces and rounds carry a
// sphere-mapped chrome, the extruded sides a sphere-mapped gold.
#include "assets.h"
#include "file_util.h"
#include "image_io.h"
#include "lettering.h"
#include "model_file.h"
#include "shapes.h"
#include "textures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace assetgen {

namespace {

// The title camera looks from (0, 2.5, 5) at (0, 1, 0). Turning, the word's ends swing to
// within three units of the eye, so it is kept low and narrow enough that its whole sweep
// stays in the screen's lower part, clear of the overlay lettering above, from 4:3 to 5:4.
const double kWidth = 3.9;    // across the whole word
const double kCentreY = 0.57; // the middle of the letters' height
const double kDepth = 0.21;
const double kRound = 0.031; // radius of the rounded edges
const int kRoundSteps = 4;
const double kHardAngle = 32.0 * kPi / 180.0;
// The faces are very slightly domed: their rim normals lean outward by this slope, so the
// sphere map shades each stroke from edge to edge instead of one flat colour. The round
// stops where its normal meets that lean.
const double kFaceTilt = 0.3;
const double kRoundEnd = std::atan(1.0 / kFaceTilt);

// One quarter-round between the side wall and a face, on one side (front +1, back -1).
void RoundedEdge(Mesh& mesh, const Frame& frame, const Contour& contour, double side) {
    auto verts = AnalyseContour(contour, kHardAngle);
    size_t n = verts.size();
    auto to3 = [&](Vec2 v) { return frame.u * v.x + frame.v * v.y; };
    for (int k = 0; k < kRoundSteps; ++k) {
        double a0 = kRoundEnd * k / kRoundSteps, a1 = kRoundEnd * (k + 1) / kRoundSteps;
        for (size_t i = 0; i < n; ++i) {
            const ContourVertex& va = verts[i];
            const ContourVertex& vb = verts[(i + 1) % n];
            auto corner = [&](const ContourVertex& v, Vec2 n2, double a) {
                Corner c;
                Vec2 p = v.position + v.miter * (kRound * (1 - std::cos(a)));
                double depth = side * (kDepth * 0.5 - kRound + kRound * std::sin(a));
                c.p = frame.At(p, depth);
                c.n = normalize(to3(n2) * std::cos(a) + frame.w * (side * std::sin(a)));
                c.u = c.p.x;
                c.v = c.p.y;
                return c;
            };
            mesh.Quad(corner(va, va.normalOut, a0), corner(vb, vb.normalIn, a0),
                      corner(vb, vb.normalIn, a1), corner(va, va.normalOut, a1));
        }
    }
}

// A face inside the rounds' inner rim, its vertices' normals leaning outward.
void DomedFace(Mesh& mesh, const Frame& frame, const Shape& shape, double side) {
    const double inset = kRound * (1 - std::cos(kRoundEnd));
    const double depth = side * (kDepth * 0.5 - kRound + kRound * std::sin(kRoundEnd));
    std::map<std::pair<double, double>, Vec3> normals;
    Contour outer;
    std::vector<Contour> holes;
    auto add = [&](const Contour& c, Contour& out) {
        for (const ContourVertex& v : AnalyseContour(c, kHardAngle)) {
            Vec2 p = v.position + v.miter * inset;
            Vec2 lean = normalize(v.miter) * -kFaceTilt;
            normals[{p.x, p.y}] = normalize(frame.w * side + frame.u * lean.x + frame.v * lean.y);
            out.push_back(p);
        }
    };
    add(shape.outer, outer);
    for (const Contour& h : shape.holes) {
        holes.emplace_back();
        add(h, holes.back());
    }
    std::vector<Vec2> pts;
    for (const auto& t : Triangulate(outer, holes, pts)) {
        Corner c[3];
        for (int k = 0; k < 3; ++k) {
            Vec2 p = pts[size_t(t[size_t(k)])];
            c[k].p = frame.At(p, depth);
            c[k].n = normals[{p.x, p.y}];
            c[k].u = p.x;
            c[k].v = -p.y;
        }
        mesh.Triangle(c[0], c[1], c[2]);
    }
}

} // namespace

bool WriteTitleModel(const std::string& dir, const std::string& fontFile) {
    double unitWidth = 0;
    TextShapes(fontFile, "QUORVANE", 1.0, unitWidth);
    if (unitWidth <= 0) {
        std::fprintf(stderr, "assetgen: no outlines from font %s\n", fontFile.c_str());
        return false;
    }
    // Measure the ink, not the advance, to centre the word.
    double width = 0;
    std::vector<Shape> shapes = TextShapes(fontFile, "QUORVANE", kWidth / unitWidth * 1.02, width);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const Shape& s : shapes) {
        for (const Vec2& p : s.outer) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    double scale = kWidth / (maxX - minX);
    for (Shape& s : shapes) {
        for (Vec2& p : s.outer) {
            p = p * scale;
        }
        for (Contour& h : s.holes) {
            for (Vec2& p : h) {
                p = p * scale;
            }
        }
    }
    minX *= scale;
    maxX *= scale;
    minY *= scale;
    maxY *= scale;
    // The title camera's right is world -x, so outline x runs along -x to read left to right.
    Frame frame;
    frame.u = {-1, 0, 0};
    frame.origin = {(minX + maxX) * 0.5, kCentreY - (minY + maxY) * 0.5, 0};

    ModelFile model;
    MaterialDef chrome;
    chrome.name = "@chrome";
    chrome.ambient = {1, 1, 1, 1};
    chrome.diffuse = {1, 1, 1, 1};
    chrome.colorMap = "chrome.png";
    MaterialDef gold;
    gold.name = "@gold";
    gold.ambient = {1, 1, 1, 1};
    gold.diffuse = {1, 1, 1, 1};
    gold.colorMap = "gold.png";
    const size_t faceMesh = model.AddMesh("letter faces", model.AddMaterial(chrome));
    const size_t sideMesh = model.AddMesh("letter sides", model.AddMaterial(gold));

    for (const Shape& s : shapes) {
        Mesh& f = model.mesh(faceMesh);
        Mesh& sd = model.mesh(sideMesh);
        DomedFace(f, frame, s, 1);
        DomedFace(f, frame, s, -1);
        std::vector<const Contour*> rims{&s.outer};
        for (const Contour& h : s.holes) {
            rims.push_back(&h);
        }
        for (const Contour* rim : rims) {
            RoundedEdge(f, frame, *rim, 1);
            RoundedEdge(f, frame, *rim, -1);
            Sides(sd, frame, *rim, -(kDepth * 0.5 - kRound), kDepth * 0.5 - kRound, kHardAngle,
                  0.5);
        }
    }
    return MakeDirectories(dir) && model.Write(JoinPath(dir, "qvn.txt")) &&
           WriteImage(EnvironmentTexture(256, Metal::Chrome), JoinPath(dir, "chrome.png")) &&
           WriteImage(EnvironmentTexture(256, Metal::Gold), JoinPath(dir, "gold.png"));
}

} // namespace assetgen
