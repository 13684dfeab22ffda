/*
 * Drives whole engine frames with a hand-set clock and scripted input devices, and checks what a
 * frame returns, when it reads input and what the engine logs. A test sets the game state, the
 * keys or the counter value, then calls RunFrame, whose result is 0 to go on and 2 to quit. The
 * last test uses a bare engine to check its starting values and its shutdown order.
 */
#include <gtest/gtest.h>

#include <platform_clock.h>

#include "engine/engine.h"
#include "engine/fake_input_device.h"
#include "engine/log_capture.h"
#include "render/camera.h"

namespace {

// Frames of an engine whose timer reads chosen counter values and whose input reads scripted
// devices. Only states that draw nothing are run, so no device is needed.
class EngineFrameTest : public testing::Test {
  protected:
    void SetUp() override {
        // The fake clock goes in before InitTimer, so the timer does not start from the real
        // counter.
        platform::SetClockSourceForTesting(&Read, this);
        ASSERT_EQ(0, engine.timer.InitTimer());
        engine.input.keyboard = &keyboard;
        engine.input.mouse = &mouse;
    }
    void TearDown() override {
        // The engine shuts its input down when destroyed, so the fixture's own devices are
        // detached first.
        engine.input.keyboard = nullptr;
        engine.input.mouse = nullptr;
        platform::SetClockSourceForTesting(nullptr, nullptr);
    }
    static int64_t Read(void* context) { return static_cast<EngineFrameTest*>(context)->now; }

    int64_t now = 1000000000;
    FakeInputDevice keyboard{256};
    FakeInputDevice mouse{sizeof(DIMOUSESTATE2)};
    Engine engine;
};

TEST_F(EngineFrameTest, StatesWithoutASceneQuitOrGoOnWithoutDrawing) {
    const struct {
        int state;
        int result;
    } cases[] = {{Quit, 2}, {3, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        engine.GameState = c.state;
        EXPECT_EQ(c.result, engine.RunFrame()) << "state " << c.state;
        EXPECT_EQ(c.state, engine.GameState);
    }
}

TEST_F(EngineFrameTest, InputIsReadOnlyOnATick) {
    engine.GameState = 3;
    EXPECT_EQ(0, engine.RunFrame());
    EXPECT_EQ(1, keyboard.reads) << "the first frame always ticks";
    // 10000000 counts after the first tick are too few for another; the next step makes it
    // 43333333, which is enough.
    now += 10000000;
    EXPECT_EQ(0, engine.RunFrame());
    EXPECT_EQ(1, keyboard.reads);
    now += 33333333;
    EXPECT_EQ(0, engine.RunFrame());
    EXPECT_EQ(2, keyboard.reads);
}

TEST_F(EngineFrameTest, EscapeOnTheTitleQuitsWithoutDrawing) {
    LogCapture log;
    keyboard.Press(DIK_ESCAPE);
    EXPECT_EQ(2, engine.RunFrame());
    // Quitting shows in the result alone; the state stays at the title.
    EXPECT_EQ(MainMenu, engine.GameState);
    EXPECT_EQ("ENG - GameState set to Quit by InputHandler.  Now quitting...\n", log.Text());
}

TEST(EngineTest, StartsOnTheTitleScreenAndShutsDownEvenIfNeverInitialised) {
    LogCapture log;
    {
        Engine engine;
        EXPECT_EQ(MainMenu, engine.GameState);
        EXPECT_EQ(0, engine.ShowFPS);
        EXPECT_EQ(nullptr, engine.window);
        EXPECT_EQ(nullptr, engine.input.directInput);
        EXPECT_EQ(nullptr, engine.input.keyboard);
        EXPECT_EQ(nullptr, engine.input.mouse);
        EXPECT_EQ("", log.Text()) << "construction writes nothing";
    }
    // Read after the inner scope, because the engine's destructor writes the shutdown lines.
    const std::string text = log.Text();
    const size_t d3d = text.find("D3D Shutdown called. \n");
    const size_t input = text.find("DI - ShutdownDirectInput() called.\n");
    ASSERT_NE(std::string::npos, d3d) << text;
    ASSERT_NE(std::string::npos, input) << text;
    EXPECT_LT(d3d, input) << "the device goes first, then the input devices";
}

} // namespace
