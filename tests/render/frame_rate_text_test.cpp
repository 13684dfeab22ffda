// The frame-rate read-out of the scenes: refreshed only when the timer's gate opens, kept
// when the frame time is 0, drawn in the top-left corner.
#include <gtest/gtest.h>

#include "engine/engine.h"

#include "draw_recording_device.h"
#include "render_test_device.h"

namespace {

class FrameRateText : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(real.device(), nullptr) << real.error();
        forwarding = std::make_unique<DrawRecordingDevice>(real.device());
        forwarding->skipPresent = true; // Keep the frame in the back buffer for reading.
        engine = std::make_unique<Engine>();
        engine->d3d.device = forwarding.get();
        engine->font.Create(forwarding.get(), 12);
        engine->ShowFPS = 1;
    }
    void TearDown() override {
        if (engine)
            engine->d3d.device = nullptr; // Borrowed: the test's device is not the engine's.
        engine.reset();
    }

    // One title-screen frame (no model or images loaded: only the read-out draws).
    std::vector<uint32_t> Frame(int ticks, float elapsed) {
        engine->timer.tickCount = ticks;
        engine->timer.elapsedSeconds = elapsed;
        EXPECT_EQ(engine->RenderMainMenu(), 0);
        return real.ReadBack();
    }
    std::vector<uint32_t> Text(const char* text) {
        real.device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        real.device()->BeginScene();
        engine->font.Draw(0, 0, text);
        real.device()->EndScene();
        return real.ReadBack();
    }
    static bool Blank(const std::vector<uint32_t>& frame) {
        for (uint32_t p : frame)
            if (p != 0)
                return false;
        return true;
    }

    RenderTestDevice real;
    std::unique_ptr<DrawRecordingDevice> forwarding;
    std::unique_ptr<Engine> engine;
};

TEST_F(FrameRateText, ChangesOnlyWhenTheGateOpensAndKeepsItsTextForAZeroFrameTime) {
    // The texts live for the process, so what an earlier test left may show: start from a
    // known text.
    const std::vector<uint32_t> sixty = Frame(30, 1.0f / 59.6f);
    EXPECT_EQ(engine->timer.tickCount, 0) << "the gate was asked and answered";
    EXPECT_FALSE(Blank(sixty));
    EXPECT_EQ(sixty, Text("FPS:60")) << "the rate of that frame to the nearest whole number";

    EXPECT_EQ(Frame(30, 0.0f), sixty) << "a zero frame time leaves the text as it was";
    EXPECT_EQ(Frame(12, 1.0f / 30), sixty) << "a closed gate leaves the text as it was";
    EXPECT_EQ(engine->timer.tickCount, 12);

    EXPECT_EQ(Frame(30, 1.0f / 30), Text("FPS:30"));

    // An enormous rate is cut to the 19 characters the text holds.
    EXPECT_EQ(Frame(30, 1e-30f), Text("FPS:999999996828923"));
}

TEST_F(FrameRateText, IsNeitherDrawnNorAskedForUnlessShowFpsIsOne) {
    for (int show : {0, 2, -1}) {
        engine->ShowFPS = show;
        EXPECT_TRUE(Blank(Frame(30, 1.0f / 60))) << "ShowFPS " << show;
        EXPECT_EQ(engine->timer.tickCount, 30) << "the gate keeps its count, ShowFPS " << show;
    }
}

} // namespace
