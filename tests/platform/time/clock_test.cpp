#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>
#include <platform_clock.h>

namespace {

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
    // The millisecond clock reads the same clock.
    const DWORD milliseconds = timeGetTime();
    LARGE_INTEGER after;
    QueryPerformanceCounter(&after);
    EXPECT_LE(static_cast<int64_t>(milliseconds),
              static_cast<int64_t>(static_cast<DWORD>(after.QuadPart / 1000000)) + 1);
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
