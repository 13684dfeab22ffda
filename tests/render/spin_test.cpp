// The title model's and the clouds' turn, read from the world transforms the scenes set, with the
// millisecond clock far from its origin: on Windows it counts from the machine's start.
#include <gtest/gtest.h>

#include <cmath>
#include <platform_clock.h>

#include "engine/engine.h"
#include "render/transform_recording_device.h"

namespace {

// Records the transforms of a whole frame: clearing and the scene's bracket succeed.
class FrameDevice : public TransformRecordingDevice {
  public:
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return S_OK; }
    HRESULT BeginScene() override { return S_OK; }
    HRESULT EndScene() override { return S_OK; }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return S_OK; }

    // The index-th world transform of the frame.
    const D3DMATRIX* World(size_t index) const {
        for (const Call& call : calls)
            if (call.state == D3DTS_WORLD && index-- == 0)
                return &call.matrix;
        return nullptr;
    }
};

class SpinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The source's first reading is timeGetTime's origin.
        platform::SetClockSourceForTesting(&Read, this);
        engine.d3d.device = &device;
        engine.ShowFPS = 0;
    }
    void TearDown() override {
        engine.d3d.device = nullptr;
        platform::SetClockSourceForTesting(nullptr, nullptr);
    }
    static int64_t Read(void* context) { return static_cast<SpinTest*>(context)->now; }

    // The title model's yaw in the frame drawn when the clock reads `ms`.
    double TitleYaw(DWORD ms) {
        const D3DMATRIX& world = *Frame(ms, true);
        EXPECT_NEAR(1.0, std::hypot(world._11, world._31), 1e-6) << "a rotation about y";
        return std::atan2(world._31, world._11);
    }
    // The clouds' pitch in the main scene's frame at `ms`.
    double CloudPitch(DWORD ms) {
        const D3DMATRIX& world = *Frame(ms, false);
        EXPECT_NEAR(1.0, std::hypot(world._22, world._23), 1e-6) << "a rotation about x";
        return std::atan2(world._23, world._22);
    }
    const D3DMATRIX* Frame(DWORD ms, bool title) {
        now = static_cast<int64_t>(ms) * 1000000;
        device.calls.clear();
        if (title)
            EXPECT_EQ(0, engine.RenderMainMenu());
        else
            engine.RenderMainScene(); // No billboards here: the frame ends after the level.
        // The title: the model's own. The main scene: the sky's identity, then the clouds'.
        const D3DMATRIX* world = device.World(title ? 0 : 1);
        static const D3DMATRIX none = {};
        EXPECT_NE(world, nullptr);
        return world ? world : &none;
    }

    int64_t now = 0;
    FrameDevice device;
    Engine engine;
};

const double kTwoPi = 6.283185307179586;

// The angle between two angles, in (-pi, pi].
double Apart(double a, double b) {
    return std::remainder(a - b, kTwoPi);
}

const struct {
    DWORD ms;
    const char* what;
} kClockReadings[] = {
    {0, "the clock's origin"},    {6283, "just short of a whole turn of the title model"},
    {6284, "just past it"},       {3600000, "an hour"},
    {2592000000u, "thirty days"}, {4294967000u, "just before the clock wraps after 49.7 days"},
};

TEST_F(SpinTest, EachPoseIsTheClockTimesTheRateWhateverTheClockReads) {
    for (const auto& reading : kClockReadings) {
        // The rates as the scenes hold them, in single precision.
        const double title = std::remainder(reading.ms * static_cast<double>(0.001f), kTwoPi);
        const double clouds = std::remainder(reading.ms * static_cast<double>(0.00005f), kTwoPi);
        EXPECT_NEAR(0.0, Apart(TitleYaw(reading.ms), title), 2e-6) << reading.what;
        EXPECT_NEAR(0.0, Apart(CloudPitch(reading.ms), clouds), 2e-6) << reading.what;
    }
}

TEST_F(SpinTest, FrameAfterFrameThePosesAdvanceEvenlyWhateverTheClockReads) {
    // Frames 16 ms apart, as at 60 frames a second: the model turns 0.016 rad, the clouds
    // 0.0008 rad, from every frame to the next.
    for (const auto& reading : kClockReadings) {
        for (DWORD frame = 0; frame < 8; ++frame) {
            const DWORD ms = reading.ms + frame * 16;
            EXPECT_NEAR(0.016, Apart(TitleYaw(ms + 16), TitleYaw(ms)), 1e-5)
                << reading.what << ", frame " << frame;
            EXPECT_NEAR(0.0008, Apart(CloudPitch(ms + 16), CloudPitch(ms)), 1e-5)
                << reading.what << ", frame " << frame;
        }
    }
}

} // namespace
