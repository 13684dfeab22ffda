#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>
#include <platform_clock.h>

#include <set>

namespace {

// A counter reading taken while the test program starts, as the platform takes its own.
int64_t ReadCounter() {
    LARGE_INTEGER reading;
    QueryPerformanceCounter(&reading);
    return reading.QuadPart;
}
const int64_t programStart = ReadCounter();

class ClockTest : public testing::Test {
  protected:
    void TearDown() override {
        platform::SetClockSourceForTesting(nullptr, nullptr);
        platform::SetClockFrequencyForTesting(0);
        platform::SetClockUnavailableForTesting(false);
    }
    void UseTestSource() { platform::SetClockSourceForTesting(&Read, this); }
    static int64_t Read(void* context) { return static_cast<ClockTest*>(context)->now; }

    int64_t now = 0;
};

TEST_F(ClockTest, TheHostCounterCountsNanosecondsAndNeverGoesBack) {
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(1000000000, frequency.QuadPart);

    LARGE_INTEGER previous;
    ASSERT_TRUE(QueryPerformanceCounter(&previous));
    for (int i = 0; i < 1000; ++i) {
        LARGE_INTEGER reading;
        ASSERT_TRUE(QueryPerformanceCounter(&reading));
        ASSERT_GE(reading.QuadPart, previous.QuadPart);
        previous = reading;
    }
}

TEST_F(ClockTest, TheMillisecondClockCountsTheSameClockFromTheProgramsStart) {
    const int64_t before = ReadCounter();
    const DWORD milliseconds = timeGetTime();
    const int64_t after = ReadCounter();
    // The reading, taken back to where the clock reads 0, is the program's start: within the
    // moments of static initialisation, whatever the machine's uptime.
    const int64_t originLatest = after / 1000000 - static_cast<int64_t>(milliseconds);
    const int64_t originEarliest = before / 1000000 - static_cast<int64_t>(milliseconds) - 1;
    const int64_t startMs = programStart / 1000000;
    EXPECT_LE(originEarliest, startMs + 1000);
    EXPECT_GE(originLatest, startMs - 1000);
    EXPECT_LE(static_cast<int64_t>(milliseconds), (after - programStart) / 1000000 + 1000);
}

TEST_F(ClockTest, AtThirtyDaysOfUptimeEveryFrameStillGetsItsOwnAngle) {
    // A source 30 days after boot: the millisecond clock starts at 0 there and counts on.
    const int64_t thirtyDays = 30LL * 24 * 3600 * 1000000000;
    now = thirtyDays;
    UseTestSource();
    EXPECT_EQ(0u, timeGetTime());
    now += 1000000;
    EXPECT_EQ(1u, timeGetTime());
    now += 2999999;
    EXPECT_EQ(3u, timeGetTime()) << "whole milliseconds, rounded down";

    // Three seconds of 30 frames a second, with a caller that turns the clock into a float
    // angle as the scenes do: every frame shows a pose of its own. From the machine's boot
    // the same angles would take about a dozen values in all.
    std::set<float> poses, posesSinceBoot;
    for (int frame = 0; frame < 90; ++frame) {
        now = thirtyDays + frame * 33333333LL;
        poses.insert(static_cast<float>(static_cast<double>(timeGetTime()) * 0.001));
        posesSinceBoot.insert(static_cast<float>(static_cast<double>(now / 1000000) * 0.001));
    }
    EXPECT_EQ(90u, poses.size());
    EXPECT_LT(posesSinceBoot.size(), 20u) << "the fault the origin avoids";

    // The counter keeps its own origin: the timer only takes differences of it.
    LARGE_INTEGER counter;
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    EXPECT_EQ(now, counter.QuadPart);
}

TEST_F(ClockTest, ASourceInstalledAgainStartsTheMillisecondClockAgain) {
    now = 5000000000LL;
    UseTestSource();
    now += 250000000;
    EXPECT_EQ(250u, timeGetTime());
    UseTestSource();
    EXPECT_EQ(0u, timeGetTime());
    now -= 1000000;
    EXPECT_EQ(0xFFFFFFFFu, timeGetTime()) << "a reading before the origin wraps, as at 2^32";
}

TEST_F(ClockTest, TheMillisecondClockIsTheCounterInThirtyTwoBits) {
    UseTestSource();
    struct Case {
        int64_t frequency; // 0: nanoseconds
        int64_t reading;
        DWORD milliseconds;
    };
    const Case cases[] = {
        {0, 1999999, 1},
        {0, 5000123456789LL, 5000123},
        {0, (4294967296LL + 7) * 1000000, 7}, // wraps after 2^32 ms
        {3000000000LL, 4500000000LL, 1500},
        {3000000000LL, 3000000000LL * 5000000 + 2999999999LL, 705033703}, // 5,000,000,999 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        platform::SetClockFrequencyForTesting(c.frequency);
        now = c.reading;
        EXPECT_EQ(c.milliseconds, timeGetTime());
        LARGE_INTEGER counter;
        ASSERT_TRUE(QueryPerformanceCounter(&counter));
        EXPECT_EQ(c.reading, counter.QuadPart);
    }
}

TEST_F(ClockTest, TestFrequencyAndUnavailabilityAreReportedAndReset) {
    LARGE_INTEGER frequency;
    platform::SetClockFrequencyForTesting(3000000000LL);
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(1000000000, frequency.QuadPart) << "the host clock always counts nanoseconds";
    UseTestSource();
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(3000000000LL, frequency.QuadPart);

    platform::SetClockUnavailableForTesting(true);
    EXPECT_FALSE(QueryPerformanceFrequency(&frequency));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
    platform::SetClockUnavailableForTesting(false);
    EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
}

} // namespace
