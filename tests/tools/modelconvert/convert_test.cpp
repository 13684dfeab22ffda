// quorvane-convert on small glTF, OBJ and binary MilkShape files the tests write: what it
// writes passes the checker, loads with the program's loader and draws the right colours in
// the right places on a real device (not mirrored, not turned inside out, textures the right
// way up); the fits, scales, effects and names it is asked for; and its refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_test_support.h"
#include "convert_support.h"
#include "gltf_file.h"

namespace converttest {
namespace {

using checktest::Scratch;

constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;

// Converts and checks: the converter succeeds and the checker, run apart, agrees.
void Convert(const std::string& in, const std::string& out, const std::string& options = "") {
    const ToolRun run = RunTool("quorvane-convert", options + " " + Q(in) + " " + Q(out));
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const ToolRun check = RunTool("quorvane-check", Q(out));
    EXPECT_EQ(check.exitCode, 0) << check.out;
}

class ConvertPixels : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!viewer.Open())
            GTEST_SKIP() << "no device: " << viewer.error();
    }
    Viewer viewer;
    Scratch scratch;
};

TEST_F(ConvertPixels, ATexturedQuadKeepsItsSidesAndItsTopUp) {
    // Quadrants: red top left, green top right, blue bottom left, white bottom right.
    std::vector<uint32_t> texels(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texels[size_t(y * 4 + x)] = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
    GltfPrimitive quad;
    AddQuad(quad, -1, -1, 1, 1);
    GltfMaterial material;
    material.name = "picture";
    material.png = PngBytes(4, 4, texels);
    const std::string in = scratch.Write("quad.gltf", GltfText({quad}, {material}));
    const std::string out = scratch.path + "/quad.txt";
    Convert(in, out);
    // Seen from its front, as the file's own camera would see it: from the file's +z, which
    // the program's left-handed axes call -z.
    ASSERT_EQ(viewer.Draw(out, {0, 0, -3}, {0, 0, 0}), 1);
    EXPECT_EQ(viewer.Pixel(24, 24), 0xFF0000u); // top left
    EXPECT_EQ(viewer.Pixel(40, 24), 0x00FF00u); // top right
    EXPECT_EQ(viewer.Pixel(24, 40), 0x0000FFu); // bottom left
    EXPECT_EQ(viewer.Pixel(40, 40), 0xFFFFFFu); // bottom right
    EXPECT_EQ(viewer.Pixel(2, 2), 0x000000u);
    // From behind, its back is culled: the winding was kept facing the front.
    ASSERT_EQ(viewer.Draw(out, {0, 0, 3}, {0, 0, 0}), 1);
    EXPECT_EQ(viewer.Pixel(32, 32), 0x000000u);
}

TEST_F(ConvertPixels, ACubeOfOneColourGetsATextureOfItForTheUnlitTitle) {
    GltfMaterial green;
    green.name = "green";
    green.colour[0] = 0;
    green.colour[2] = 0;
    const std::string in = scratch.Write("cube.gltf", GltfText({Cube(0.5f)}, {green}));
    const std::string out = scratch.path + "/cube.txt";
    Convert(in, out, "--fit title");
    EXPECT_NE(ReadText(out).find("\"cube_1.bmp\""), std::string::npos);
    // The title camera sees it green in the middle of the view and nothing at the edges.
    ASSERT_EQ(viewer.Draw(out, {0, 2.5f, 5}, {0, 1, 0}), 1);
    EXPECT_EQ(viewer.Pixel(32, 32), 0x00FF00u);
    EXPECT_EQ(viewer.Pixel(1, 1), 0x000000u);
    EXPECT_EQ(viewer.Pixel(62, 62), 0x000000u);
}

TEST_F(ConvertPixels, TwoMaterialsAroundAHoleStayApart) {
    // A frame of four quads around a hole: the left and top bars red, the right and bottom
    // bars blue.
    GltfPrimitive red, blue;
    AddQuad(red, -1, -1, -0.5f, 1);        // left
    AddQuad(red, -0.5f, 0.5f, 1, 1);       // top
    AddQuad(blue, 0.5f, -1, 1, 0.5f);      // right
    AddQuad(blue, -0.5f, -1, 0.5f, -0.5f); // bottom
    blue.material = 1;
    GltfMaterial r, b;
    r.name = "red";
    r.colour[1] = r.colour[2] = 0;
    b.name = "blue";
    b.colour[0] = b.colour[1] = 0;
    const std::string in = scratch.Write("frame.gltf", GltfText({red, blue}, {r, b}));
    const std::string out = scratch.path + "/frame.txt";
    Convert(in, out);
    ASSERT_EQ(viewer.Draw(out, {0, 0, -3}, {0, 0, 0}), 1);
    EXPECT_EQ(viewer.Pixel(32, 32), 0x000000u); // the hole
    // The bars' middles, 0.75 from the centre, 1.24 being the edge of the view.
    EXPECT_EQ(viewer.Pixel(13, 32), 0xFF0000u); // left bar
    EXPECT_EQ(viewer.Pixel(32, 13), 0xFF0000u); // top bar
    EXPECT_EQ(viewer.Pixel(51, 32), 0x0000FFu); // right bar
    EXPECT_EQ(viewer.Pixel(32, 51), 0x0000FFu); // bottom bar
}

TEST_F(ConvertPixels, AnObjWithATexturedFaceAndAColouredOne) {
    checktest::Scratch& s = scratch;
    // A grey 24-bit BMP the textured material names.
    std::string bmp = checktest::TinyBmp();
    s.Write("half.bmp", bmp);
    s.Write("two.mtl", "newmtl texed\nKd 1 1 1\nmap_Kd half.bmp\nnewmtl plain\nKd 0 0 1\n");
    // Two quads side by side in the plane z = 0, counter-clockwise seen from +z.
    const std::string obj = "mtllib two.mtl\n"
                            "v -1 -1 0\nv 0 -1 0\nv 0 1 0\nv -1 1 0\n"
                            "v 0 -1 0\nv 1 -1 0\nv 1 1 0\nv 0 1 0\n"
                            "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                            "vn 0 0 1\n"
                            "usemtl texed\nf 1/1/1 2/2/1 3/3/1 4/4/1\n"
                            "usemtl plain\nf 5/1/1 6/2/1 7/3/1 8/4/1\n";
    const std::string in = s.Write("two.obj", obj);
    const std::string out = s.path + "/two.txt";
    Convert(in, out);
    ASSERT_EQ(viewer.Draw(out, {0, 0, -3}, {0, 0, 0}), 1);
    EXPECT_EQ(viewer.Pixel(22, 32), 0x808080u); // the grey texture, on the left
    EXPECT_EQ(viewer.Pixel(42, 32), 0x0000FFu); // blue, on the right
}

} // namespace
} // namespace converttest
