// The texture memory budget: what it hands out and how it is derived from the machine.
#include "d3d8/memory_budget.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using platform::d3d8::MemoryBudget;

TEST(MemoryBudget, HandsOutUpToItsLimitAndTakesBack) {
    MemoryBudget budget(1000);
    const struct {
        bool take;
        uint64_t bytes;
        bool granted;
        uint64_t usedAfter;
    } steps[] = {
        {true, 600, true, 600}, {true, 401, false, 600},  {true, 400, true, 1000},
        {true, 1, false, 1000}, {false, 400, true, 600},  {true, ~uint64_t(0), false, 600},
        {false, 5000, true, 0}, {true, 1000, true, 1000},
    };
    for (const auto& step : steps) {
        if (step.take)
            EXPECT_EQ(step.granted, budget.Take(step.bytes)) << step.bytes;
        else
            budget.Give(step.bytes);
        EXPECT_EQ(step.usedAfter, budget.used());
        EXPECT_EQ(budget.limit() - budget.used(), budget.available());
    }
}

TEST(MemoryBudget, AnEighthOfTheMachineOrOfTheProcessLimit) {
    const uint64_t memory = uint64_t(sysconf(_SC_PHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE));
    rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_DATA, &saved));
    if (saved.rlim_cur == RLIM_INFINITY)
        EXPECT_EQ(memory / 8, MemoryBudget::ForThisMachine());
    else
        EXPECT_LE(MemoryBudget::ForThisMachine(), memory / 8);

    // A lower data limit lowers the budget with it (and is lifted again afterwards).
    rlimit lowered = saved;
    lowered.rlim_cur = rlim_t(1) << 36;
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < lowered.rlim_cur)
        GTEST_SKIP() << "the hard data limit is below the test's";
    ASSERT_EQ(0, setrlimit(RLIMIT_DATA, &lowered));
    const uint64_t limited = MemoryBudget::ForThisMachine();
    ASSERT_EQ(0, setrlimit(RLIMIT_DATA, &saved));
    EXPECT_EQ(std::min<uint64_t>(memory, uint64_t(1) << 36) / 8, limited);
}

} // namespace
