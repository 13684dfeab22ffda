// Whether a draw samples its texture magnified everywhere: quads on screen at known texels per
// pixel on either side of one, the stage's bias and texture transform, faces in perspective
// that reach behind the eye or far away, and draws it cannot bound.
#include "d3d8_gl/magnified_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::d3d8_gl::kMagnifiedMaxTriangles;
using platform::d3d8_gl::MagnifiedQuery;
using platform::d3d8_gl::SamplesMagnified;

struct Screen {
    float x, y, z, rhw, u, v;
};
const DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;
struct Space {
    float x, y, z, u, v;
};
const DWORD kSpaceFvf = D3DFVF_XYZ | D3DFVF_TEX1;

template <typename Vertex> std::vector<uint8_t> Bytes(const std::vector<Vertex>& vertices) {
    std::vector<uint8_t> bytes(vertices.size() * sizeof(Vertex));
    std::memcpy(bytes.data(), vertices.data(), bytes.size());
    return bytes;
}

// A square of `pixels` on screen showing the texture's [0, 1] once, as two triangles.
std::vector<Screen> ScreenSquare(float pixels, float rhw = 1.0f) {
    const Screen a{10, 10, 0.5f, rhw, 0, 0}, b{10 + pixels, 10, 0.5f, rhw, 1, 0},
        c{10 + pixels, 10 + pixels, 0.5f, rhw, 1, 1}, d{10, 10 + pixels, 0.5f, rhw, 0, 1};
    return {a, b, c, a, c, d};
}

// A square at depth `z` in front of the eye, `size` wide, under a 90-degree perspective
// (clip = (x, y, z * f / (f - n) - n f / (f - n), z)), seen on a 256 x 256 viewport.
void Perspective(float m[16]) {
    const float n = 0.1f, f = 1000.0f;
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = 1.0f;
    m[5] = 1.0f;
    m[10] = f / (f - n);
    m[11] = 1.0f;
    m[14] = -n * f / (f - n);
}

MagnifiedQuery Query(const std::vector<uint8_t>& bytes, DWORD fvf, UINT stride, UINT vertices,
                     float texels, const float* clip = nullptr) {
    MagnifiedQuery q{};
    q.type = D3DPT_TRIANGLELIST;
    q.first = 0;
    q.count = vertices;
    q.vertices = bytes.data();
    q.vertexBytes = bytes.size();
    q.stride = stride;
    q.fvf = fvf;
    q.clip = clip;
    q.viewportWidth = 256;
    q.viewportHeight = 256;
    q.texelsWide = texels;
    q.texelsHigh = texels;
    return q;
}

TEST(MagnifiedDraw, AScreenSquareIsMagnifiedBelowOneTexelPerPixelWithAMargin) {
    const struct {
        float pixels, texels, bias;
        bool magnified;
    } cases[] = {
        {256, 128, 0.0f, true},  // half a texel per pixel
        {100, 90, 0.0f, true},   // 0.9
        {128, 128, 0.0f, false}, // one to one: at the edge of magnification, not below it
        {100, 99, 0.0f, false},  // 0.99: within the margin
        {64, 128, 0.0f, false},  // two texels per pixel
        {256, 128, 1.0f, false}, // a bias of one level lifts 0.5 to 1
        {256, 128, 0.5f, true},  // to 0.71
        {64, 96, -1.0f, true},   // 1.5 brought down to 0.75
        {64, 96, NAN, false},    // a bias that is not a number counts as none
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = Bytes(ScreenSquare(c.pixels));
        MagnifiedQuery q = Query(bytes, kScreenFvf, sizeof(Screen), 6, c.texels);
        q.bias = c.bias;
        EXPECT_EQ(SamplesMagnified(q), c.magnified)
            << c.texels << " texels over " << c.pixels << " pixels, bias " << c.bias;
    }
}

TEST(MagnifiedDraw, TheCoordinatesAreTakenAsTheStageTransformsThem) {
    const std::vector<uint8_t> bytes = Bytes(ScreenSquare(256));
    // A texture transform scaling u and v by four: 0.5 texels per pixel become 2.
    float scale[16] = {4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    MagnifiedQuery q = Query(bytes, kScreenFvf, sizeof(Screen), 6, 128);
    ASSERT_TRUE(SamplesMagnified(q));
    q.textureMatrix = scale;
    q.transformCount = 2;
    EXPECT_FALSE(SamplesMagnified(q)) << "scaled by four";
    // Only u is used of a one-result transform; v then stays still.
    float onlyV[16] = {1, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    q.textureMatrix = onlyV;
    q.transformCount = 1;
    EXPECT_TRUE(SamplesMagnified(q)) << "v scaled, but only u read";
    q.transformCount = 2;
    EXPECT_FALSE(SamplesMagnified(q)) << "v scaled and read";
    // A translation moves nothing per pixel.
    float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    shift[8] = 0.37f;
    shift[9] = -5.0f;
    q.textureMatrix = shift;
    EXPECT_TRUE(SamplesMagnified(q)) << "translated";
}

TEST(MagnifiedDraw, FacesInPerspective) {
    float clip[16];
    Perspective(clip);
    const struct {
        const char* name;
        std::vector<Space> triangles;
        float texels;
        bool magnified;
    } cases[] = {
        // A wall 2 wide at distance 1 fills the 256 pixels: 64 texels give 0.25 per pixel.
        {"a wall facing the eye", {{-1, -1, 1, 0, 0}, {1, -1, 1, 1, 0}, {1, 1, 1, 1, 1}}, 64, true},
        {"the same wall with 512 texels",
         {{-1, -1, 1, 0, 0}, {1, -1, 1, 1, 0}, {1, 1, 1, 1, 1}},
         512,
         false},
        // A floor from behind the eye to far ahead: near it, magnified; far off, minified.
        {"a floor into the distance",
         {{-10, -1, -5, 0, 0}, {10, -1, -5, 1, 0}, {10, -1, 200, 1, 1}},
         64,
         false},
        // The same floor, cut off 3 ahead: everything shown lies close.
        {"a floor near the eye",
         {{-10, -1, -5, 0, 0}, {10, -1, -5, 1, 0}, {10, -1, 3, 1, 1}},
         4,
         true},
        {"a triangle wholly behind the eye",
         {{-1, -1, -2, 0, 0}, {1, -1, -2, 1000, 0}, {1, 1, -2, 1000, 1000}},
         1024,
         true},
        {"a triangle outside the view to the right",
         {{5, -1, 1, 0, 0}, {7, -1, 1, 1000, 0}, {7, 1, 1, 1000, 1000}},
         1024,
         true},
        {"a wall seen edge on", {{1, -1, 1, 0, 0}, {1, -1, 50, 1, 0}, {1, 1, 50, 1, 1}}, 64, false},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = Bytes(c.triangles);
        const MagnifiedQuery q = Query(bytes, kSpaceFvf, sizeof(Space), 3, c.texels, clip);
        EXPECT_EQ(SamplesMagnified(q), c.magnified) << c.name;
    }
}

TEST(MagnifiedDraw, ADrawItCannotBoundIsNotMagnified) {
    const std::vector<Screen> square = ScreenSquare(256);
    const std::vector<uint8_t> bytes = Bytes(square);
    const struct {
        const char* name;
        void (*change)(MagnifiedQuery&);
    } cases[] = {
        {"a vertex past the buffer", [](MagnifiedQuery& q) { q.count = 9; }},
        {"a first vertex past the buffer", [](MagnifiedQuery& q) { q.first = 3; }},
        {"a coordinate set the format lacks", [](MagnifiedQuery& q) { q.coordSet = 1; }},
        {"a stride too short for the coordinates", [](MagnifiedQuery& q) { q.stride = 20; }},
        {"lines", [](MagnifiedQuery& q) { q.type = D3DPT_LINELIST; }},
        {"a position with blend weights",
         [](MagnifiedQuery& q) { q.fvf = D3DFVF_XYZB1 | D3DFVF_TEX1; }},
        {"no vertices", [](MagnifiedQuery& q) { q.vertices = nullptr; }},
    };
    for (const auto& c : cases) {
        MagnifiedQuery q = Query(bytes, kScreenFvf, sizeof(Screen), 6, 128);
        ASSERT_TRUE(SamplesMagnified(q));
        c.change(q);
        EXPECT_FALSE(SamplesMagnified(q)) << c.name;
    }

    // An index past its buffer, and one past the vertices.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 5};
    MagnifiedQuery q = Query(bytes, kScreenFvf, sizeof(Screen), 6, 128);
    q.indices = reinterpret_cast<const uint8_t*>(indices);
    q.indexBytes = sizeof(indices);
    q.indexSize = 2;
    EXPECT_TRUE(SamplesMagnified(q));
    q.indexBytes = sizeof(indices) - 2;
    EXPECT_FALSE(SamplesMagnified(q)) << "an index past the index buffer";
    q.indexBytes = sizeof(indices);
    q.baseVertex = 1;
    EXPECT_FALSE(SamplesMagnified(q)) << "a base vertex that moves an index past the vertices";

    // A corner at or behind the eye of a pre-transformed draw.
    std::vector<Screen> behind = square;
    behind[1].rhw = 0.0f;
    const std::vector<uint8_t> behindBytes = Bytes(behind);
    EXPECT_FALSE(SamplesMagnified(Query(behindBytes, kScreenFvf, sizeof(Screen), 6, 128)));

    // More triangles than it looks at, however small each.
    std::vector<Screen> many;
    for (uint32_t t = 0; t <= kMagnifiedMaxTriangles; ++t)
        many.insert(many.end(), square.begin(), square.begin() + 3);
    const std::vector<uint8_t> manyBytes = Bytes(many);
    EXPECT_FALSE(
        SamplesMagnified(Query(manyBytes, kScreenFvf, sizeof(Screen), UINT(many.size()), 128)));
    EXPECT_TRUE(SamplesMagnified(Query(manyBytes, kScreenFvf, sizeof(Screen), 3 * 256, 128)));
}

TEST(MagnifiedDraw, StripsAndFansReadTheirTriangles) {
    // The square as a strip and as a fan; then a fan whose last triangle is minified.
    const std::vector<Screen> s = ScreenSquare(256);
    const std::vector<Screen> strip = {s[0], s[1], s[5], s[2]};
    const std::vector<Screen> fan = {s[0], s[1], s[2], s[5]};
    std::vector<Screen> longFan = fan;
    longFan.push_back({-10, 10 + 256, 0.5f, 1.0f, -40, 1}); // u runs 40 over 20 pixels
    for (const auto& c :
         {std::make_pair(strip, D3DPT_TRIANGLESTRIP), std::make_pair(fan, D3DPT_TRIANGLEFAN)}) {
        const std::vector<uint8_t> bytes = Bytes(c.first);
        MagnifiedQuery q = Query(bytes, kScreenFvf, sizeof(Screen), 4, 128);
        q.type = c.second;
        EXPECT_TRUE(SamplesMagnified(q)) << c.second;
    }
    const std::vector<uint8_t> bytes = Bytes(longFan);
    MagnifiedQuery q = Query(bytes, kScreenFvf, sizeof(Screen), 5, 128);
    q.type = D3DPT_TRIANGLEFAN;
    EXPECT_FALSE(SamplesMagnified(q));
}

} // namespace
