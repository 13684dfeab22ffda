/*
 * Checks the engine timer against a clock whose readings the tests set by hand. A test moves the
 * reading forward and runs a frame, which updates the timer and then asks whether a tick is due.
 * The expected values cover the elapsed time, the moment of the next tick and the gate that opens
 * after thirty ticks. The clock overrides live outside the fixture, so each test puts them back
 * when it ends.
 */
#include <gtest/gtest.h>

#include <platform_clock.h>

#include "engine/timer.h"

namespace {

const int64_t kNanosecond = 1;
const int64_t kSecond = 1000000000 * kNanosecond;

// Counter readings chosen by the test; starts far from zero so that truncation to 32 bits
// would show.
class TimerTest : public testing::Test {
  protected:
    // Passes the fixture as the context, which Read casts back, so assigning to now is all it
    // takes to move the clock.
    void SetUp() override { platform::SetClockSourceForTesting(&Read, this); }
    void TearDown() override {
        // The clock source holds a pointer to this fixture and must be dropped before the fixture
        // is destroyed.
        platform::SetClockSourceForTesting(nullptr, nullptr);
        platform::SetClockFrequencyForTesting(0);
        platform::SetClockUnavailableForTesting(false);
    }

    static int64_t Read(void* context) { return static_cast<TimerTest*>(context)->now; }

    // One frame of the engine: the update, then the tick test. True when it ticked.
    static bool Frame(Timer& timer) {
        timer.UpdateTimer();
        return timer.CheckTick() == 0;
    }
    bool Frame() { return Frame(timer); }

    int64_t now = 5000 * kSecond + 123;
    Timer timer;
};

TEST_F(TimerTest, StartsFromOneReadingAndTicksAtOnce) {
    const int64_t start = now;
    ASSERT_EQ(0, timer.InitTimer());
    EXPECT_EQ(1000000000, timer.frequency);
    // One thirtieth of a second, with the fraction dropped: 1000000000 / 30 = 33333333.
    EXPECT_EQ(33333333u, timer.tickPeriod);
    EXPECT_DOUBLE_EQ(1e-9, timer.secondsPerCount);
    EXPECT_EQ(start, timer.counter);
    EXPECT_EQ(start, timer.previousCounter);
    EXPECT_EQ(start, timer.nextTick);
    EXPECT_EQ(0, timer.tickCount);

    now += 40 * kSecond / 1000;
    timer.UpdateTimer();
    EXPECT_EQ(0.0f, timer.elapsedSeconds);
    EXPECT_EQ(0, timer.CheckTick());
    EXPECT_EQ(1, timer.tickCount);
    // The next tick counts from the reading that ticked, 40 ms in, not from the start.
    EXPECT_EQ(now + 33333333, timer.nextTick);

    // The second update measures from the start to the first update, a frame behind.
    now += 10 * kSecond / 1000;
    timer.UpdateTimer();
    EXPECT_FLOAT_EQ(0.040f, timer.elapsedSeconds);
    // Only 10 ms of the 33.3 ms period have passed; 2 means no tick is due.
    EXPECT_EQ(2, timer.CheckTick());
}

TEST_F(TimerTest, FailsWithoutAPerformanceCounter) {
    platform::SetClockUnavailableForTesting(true);
    EXPECT_EQ(2, timer.InitTimer());
}

TEST_F(TimerTest, ALongFrameGivesOneTickAndSchedulesFromItsReading) {
    ASSERT_EQ(0, timer.InitTimer());
    EXPECT_TRUE(Frame());

    // Half a second spans fifteen periods but yields a single tick.
    now += kSecond / 2;
    EXPECT_TRUE(Frame());
    const int64_t longFrameReading = timer.counter;
    EXPECT_EQ(2, timer.CheckTick()) << "missed ticks are not made up";
    EXPECT_EQ(2, timer.tickCount);
    EXPECT_EQ(longFrameReading + 33333333, timer.nextTick);

    // One count short of the period does not tick; the exact period does.
    now += 33333333 - 1;
    EXPECT_FALSE(Frame());
    // The long frame's length shows up only now, one update later.
    EXPECT_FLOAT_EQ(0.5f, timer.elapsedSeconds);
    now += 1;
    EXPECT_TRUE(Frame());
}

TEST_F(TimerTest, AtSixtyFramesPerSecondEverySecondFrameTicks) {
    ASSERT_EQ(0, timer.InitTimer());
    // Rounded up on purpose of the arithmetic: frame 1 ticks at 16666667 and sets the next tick to
    // 50000000, which frame 3 reaches at 50000001. With 16666666 it would arrive at 49999998, one
    // count too early.
    const int64_t frame = 16666667;
    int ticks = 0;
    for (int n = 1; n <= 60; ++n) {
        now += frame;
        const bool ticked = Frame();
        EXPECT_EQ(n % 2 == 1, ticked) << "frame " << n;
        ticks += ticked;
        if (n == 1)
            EXPECT_EQ(0.0f, timer.elapsedSeconds);
        else
            EXPECT_FLOAT_EQ(0.016666667f, timer.elapsedSeconds) << "frame " << n;
    }
    EXPECT_EQ(30, ticks);
}

// A 50 ms frame is longer than the period, so every frame ticks and the gate opens at frames 30,
// 60 and 90, each time setting the count back to 0.
TEST_F(TimerTest, AtTwentyFramesPerSecondTheGateOpensEveryThirtyFrames) {
    ASSERT_EQ(0, timer.InitTimer());
    for (int n = 1; n <= 90; ++n) {
        now += kSecond / 20;
        EXPECT_TRUE(Frame()) << "frame " << n;
        EXPECT_EQ(n % 30 == 0 ? 0 : 1, timer.CheckFPSInterval()) << "frame " << n;
    }
    EXPECT_EQ(0, timer.tickCount);
}

TEST_F(TimerTest, TheGateOpensOnceThirtyTicksAreCounted) {
    ASSERT_EQ(0, timer.InitTimer());
    timer.tickCount = 29;
    EXPECT_EQ(1, timer.CheckFPSInterval());
    EXPECT_EQ(29, timer.tickCount);
    // A count past thirty also opens the gate, and it restarts from 0 rather than keeping the
    // extra tick.
    timer.tickCount = 31;
    EXPECT_EQ(0, timer.CheckFPSInterval());
    EXPECT_EQ(0, timer.tickCount);
    EXPECT_EQ(1, timer.CheckFPSInterval());
}

// Ticking alone never resets the count; only an opened gate does.
TEST_F(TimerTest, UnaskedTheTickCountKeepsRising) {
    ASSERT_EQ(0, timer.InitTimer());
    for (int n = 0; n < 100; ++n) {
        now += kSecond / 20;
        Frame();
    }
    EXPECT_EQ(100, timer.tickCount);
}

TEST_F(TimerTest, ThePeriodUsesTheWholeSixtyFourBitFrequency) {
    struct Case {
        int64_t frequency;
        uint64_t period;
    };
    // Each period is the frequency divided by 30, rounded down. The low 32 bits of 3 * 2^32 are
    // all zero, so a truncated frequency could not give 429496729.
    const Case cases[] = {
        {10000000, 333333},
        {3579545, 119318},
        {3000000000LL, 100000000},  // a processor clock above 2^31
        {12884901888LL, 429496729}, // 3 * 2^32
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        // Must come before InitTimer, which takes the frequency over into the timer.
        platform::SetClockFrequencyForTesting(c.frequency);
        now = 7 * c.frequency;
        Timer fast;
        ASSERT_EQ(0, fast.InitTimer());
        EXPECT_EQ(c.frequency, fast.frequency);
        EXPECT_EQ(c.period, fast.tickPeriod);

        EXPECT_TRUE(Frame(fast));
        now += c.frequency / 2;
        EXPECT_TRUE(Frame(fast));
        now += 1;
        EXPECT_FALSE(Frame(fast));
        // The frame one count later reports the half second before it, because the elapsed time
        // runs one update behind.
        EXPECT_FLOAT_EQ(static_cast<float>(static_cast<double>(c.frequency / 2) / c.frequency),
                        fast.elapsedSeconds);
        now += static_cast<int64_t>(c.period);
        EXPECT_TRUE(Frame(fast)) << "one period after the last tick";
    }
}

} // namespace
