// Billboards on the real device: their extent, their facing, their blend and the states
// they leave behind.
#include <gtest/gtest.h>

#include "base/log.h"
#include "render/billboard.h"

#include "bmp_file.h"
#include "render_test_device.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// The ink of a frame: the bounding box of pixels brighter than `threshold` in red.
struct Box {
    // The edges start inverted so the first bright pixel sets all four. A frame without ink keeps
    // right at -1 and left at 1 << 30, which makes Width() hugely negative and fails any size
    // check.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    // Both edges are inclusive, hence the 1: left 100 and right 219 make 120 pixels.
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Walks the frame as rows of kWidth pixels from the top. The comparison is strict, so a pixel with
// red exactly at the threshold does not count as ink.
Box InkOf(const std::vector<uint32_t>& frame, int threshold = 32) {
    Box box;
    for (int y = 0; y < int(RenderTestDevice::kHeight); ++y)
        for (int x = 0; x < int(RenderTestDevice::kWidth); ++x)
            if (Red(frame[y * RenderTestDevice::kWidth + x]) > threshold) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// One device serves the whole suite, so render states and transforms set by one test carry over to
// the next. SetUp() renews only the projection and the lighting state; each test sets its own
// view.
class BillboardTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        real = new RenderTestDevice();
        // Solid images make every texel alike, so neither filtering nor texture orientation can
        // change what a test reads.
        WriteBmp(White(), 8, 8, [](int, int) { return 0x00FFFFFFu; });
        WriteBmp(Grey(), 8, 8, [](int, int) { return 0x00808080u; });
        WriteBmp(Black(), 8, 8, [](int, int) { return 0x00000000u; });
    }
    static void TearDownTestSuite() {
        delete real;
        real = nullptr;
    }
    static std::string White() { return TestImageDirectory() + "/white.bmp"; }
    static std::string Grey() { return TestImageDirectory() + "/grey.bmp"; }
    static std::string Black() { return TestImageDirectory() + "/black.bmp"; }

    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so the bodies can use the device
        // without checking it again.
        ASSERT_NE(real->device(), nullptr) << real->error();
        device = real->device();
        // 8 by 6 units over 320 by 240 pixels: 40 pixels a unit.
        D3DXMATRIX projection;
        // 320 / 8 and 240 / 6 are both 40, so units are square on screen. The projection is
        // orthographic: size in pixels does not depend on distance, as long as the object lies
        // between 0.1 and 100 units from the eye.
        D3DXMatrixOrthoLH(&projection, 8.0f, 6.0f, 0.1f, 100.0f);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        // Without lights in play the frame shows the texture and the blend alone, which the colour
        // checks depend on.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }

    // A view from 10 units away looking at `at` along the direction given by yaw and pitch.
    void Look(D3DXVECTOR3 at, float yaw, float pitch) {
        // A unit vector: yaw 0 and pitch 0 give +z, and a positive pitch looks down, so pitch 0.6
        // has y of about -0.56.
        const D3DXVECTOR3 direction(std::cos(pitch) * std::sin(yaw), -std::sin(pitch),
                                    std::cos(pitch) * std::cos(yaw));
        const D3DXVECTOR3 eye = at - direction * 10.0f;
        // The up vector is fixed, so the pitch must stay away from a quarter turn, where it would
        // be parallel to the direction and the look-at matrix would be undefined.
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        device->SetTransform(D3DTS_VIEW, &view);
    }

    // Clears colour and depth first, so nothing drawn in an earlier frame shows or hides this one.
    // The result check is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    std::vector<uint32_t> Frame(Billboard& billboard, D3DCOLOR clear = 0xFF000000) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
        device->BeginScene();
        EXPECT_EQ(billboard.Render(), 0);
        device->EndScene();
        return real->ReadBack();
    }

    static RenderTestDevice* real;
    IDirect3DDevice8* device = nullptr;
};

RenderTestDevice* BillboardTest::real = nullptr;

// The camera looks at the billboard's own centre, so the square must sit mid-screen: 160 - 60 =
// 100 for the left edge and 120 - 60 = 60 for the top. One pixel of slack covers edge rounding.
TEST_F(BillboardTest, SpansHalfItsSizeEachWayAndFacesTheScreenAsTheCameraTurns) {
    const D3DXVECTOR3 centre(1.0f, 0.5f, 2.0f);
    Billboard billboard;
    ASSERT_EQ(billboard.Create(device, White().c_str(), 3.0f, centre), 0);
    // Pairs of yaw and pitch in radians. A quad that stayed in the xy plane would shrink to about
    // 120 * cos(1.2) = 43 pixels at yaw 1.2, and at yaw -2.5 it would be seen from behind.
    const float turns[][2] = {{0.0f, 0.0f},  {0.5f, 0.0f}, {1.2f, 0.0f},
                              {-2.5f, 0.0f}, {0.7f, 0.6f}, {0.0f, -0.9f}};
    for (const auto& turn : turns) {
        Look(centre, turn[0], turn[1]);
        const Box ink = InkOf(Frame(billboard));
        // 3 units are 120 pixels, centred on the screen's centre.
        EXPECT_NEAR(ink.Width(), 120, 1) << "yaw " << turn[0] << " pitch " << turn[1];
        EXPECT_NEAR(ink.Height(), 120, 1) << "yaw " << turn[0] << " pitch " << turn[1];
        EXPECT_NEAR(ink.left, 100, 1) << "yaw " << turn[0] << " pitch " << turn[1];
        EXPECT_NEAR(ink.top, 60, 1) << "yaw " << turn[0] << " pitch " << turn[1];
    }
    billboard.Release();

    // A second size shows that the extent follows the argument of Create(): 0.3 units at 40 pixels
    // each are 12 pixels.
    Billboard small;
    ASSERT_EQ(small.Create(device, White().c_str(), 0.3f, centre), 0);
    Look(centre, 0.3f, 0.0f);
    const Box ink = InkOf(Frame(small));
    EXPECT_NEAR(ink.Width(), 12, 1);
    EXPECT_NEAR(ink.Height(), 12, 1);
    small.Release();
}

TEST_F(BillboardTest, WorldTransformIsTheViewRotationUndoneAtThePosition) {
    const D3DXVECTOR3 centre(1.0f, 2.0f, 3.0f);
    Billboard billboard;
    ASSERT_EQ(billboard.Create(device, White().c_str(), 3.0f, centre), 0);

    D3DXMATRIX identity, world;
    D3DXMatrixIdentity(&identity);
    // An identity view has no rotation to undo, so the world matrix must be a bare translation,
    // kept in the fourth row. The values are whole numbers, so the comparison can be exact.
    device->SetTransform(D3DTS_VIEW, &identity);
    Frame(billboard);
    device->GetTransform(D3DTS_WORLD, &world);
    D3DXMATRIX expected = identity;
    expected._41 = 1.0f;
    expected._42 = 2.0f;
    expected._43 = 3.0f;
    EXPECT_EQ(world, expected);

    // Moving the camera without turning it leaves the world transform as it was.
    Look(centre, 0.8f, 0.3f);
    Frame(billboard);
    D3DXMATRIX first;
    device->GetTransform(D3DTS_WORLD, &first);
    // Eye and target shift by the same offset, so the view's translation changes and its rotation
    // does not. The small tolerance below allows for rounding in the recomputed eye.
    Look(centre + D3DXVECTOR3(5.0f, -3.0f, 7.0f), 0.8f, 0.3f);
    Frame(billboard);
    D3DXMATRIX moved;
    device->GetTransform(D3DTS_WORLD, &moved);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(moved(r, c), first(r, c), 1e-5f) << r << "," << c;
    billboard.Release();
}

TEST_F(BillboardTest, BlendsBySourceColourAndLeavesBlendingOffAndDepthWritesOn) {
    Billboard grey, black;
    ASSERT_EQ(grey.Create(device, Grey().c_str(), 3.0f, D3DXVECTOR3(0, 0, 0)), 0);
    ASSERT_EQ(black.Create(device, Black().c_str(), 3.0f, D3DXVECTOR3(0, 0, 0)), 0);
    Look(D3DXVECTOR3(0, 0, 0), 0.0f, 0.0f);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // These factors differ from the ones expected at the end, so the final checks pass only if
    // Render() sets its own.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);

    // Over black a texel of 0.5 shows as 0.5 squared.
    std::vector<uint32_t> frame = Frame(grey);
    // Row 120, column 160 is the middle of the 320 by 240 frame, well inside the billboard.
    const uint32_t centre = frame[120 * RenderTestDevice::kWidth + 160];
    // The source is multiplied by its own colour: 128 * 128 / 255 is about 64. Unblended or
    // plainly added grey would read 128.
    EXPECT_NEAR(Red(centre), 64, 2);
    EXPECT_NEAR(Green(centre), 64, 2);
    EXPECT_NEAR(Blue(centre), 64, 2);

    // Black texels leave what is there.
    frame = Frame(black, 0xFF3C6496);
    // With a black source the result is 0 plus the background times (1 - 0). The expected pixel
    // has a zero top byte although the clear colour had 0xFF there.
    EXPECT_EQ(frame[120 * RenderTestDevice::kWidth + 160], 0x003C6496u);

    DWORD value = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(value, DWORD(D3DBLEND_SRCCOLOR));
    device->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(value, DWORD(D3DBLEND_INVSRCCOLOR));
    DWORD shader = 0;
    // In Direct3D 8 this slot holds either a shader handle or a vertex format code, so the check
    // covers the vertex format left selected by the draw.
    device->GetVertexShader(&shader);
    EXPECT_EQ(shader, 0x102u);
    grey.Release();
    black.Release();
}

TEST_F(BillboardTest, MissingTextureFailsWithItsLogLineAndNoBuffer) {
    const std::string logPath = TestImageDirectory() + "/billboard.log";
    // The log is opened before Create() so the failure line lands in it, and closed before the
    // file is read so that the text is complete on disk.
    ASSERT_EQ(logfile.OpenLog(logPath.c_str()), 0);
    Billboard billboard;
    EXPECT_EQ(billboard.Create(device, (TestImageDirectory() + "/absent.bmp").c_str(), 3.0f,
                               D3DXVECTOR3(0, 2, 0)),
              1);
    logfile.CloseLog();
    EXPECT_EQ(billboard.texture, nullptr);
    EXPECT_EQ(billboard.vertexBuffer, nullptr);
    // Releasing twice after a failed Create() must do no harm, since both pointers are already
    // null.
    billboard.Release();
    billboard.Release();
    std::ifstream in(logPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The whole file is compared, so an extra log line fails the test as surely as a missing one.
    EXPECT_EQ(text.str(), "BILL - failed to load billboard texture.\n");
}

} // namespace
