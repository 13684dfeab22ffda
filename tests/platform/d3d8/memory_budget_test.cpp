// The texture memory budget: what it hands out and how it is derived from the machine.
#include "d3d8/memory_budget.h"
#include "win32/host_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using platform::HostMemoryBytes;
using platform::d3d8::MemoryBudget;

// The budget of the GL device: an eighth of what the host gives the process.
uint64_t ForThisMachine() {
    return MemoryBudget::LimitFor(HostMemoryBytes());
}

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
        EXPECT_EQ(memory / 8, ForThisMachine());
    else
        EXPECT_LE(ForThisMachine(), memory / 8);

    // A lower data limit lowers the budget with it (and is lifted again afterwards).
    rlimit lowered = saved;
    lowered.rlim_cur = rlim_t(1) << 36;
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < lowered.rlim_cur)
        GTEST_SKIP() << "the hard data limit is below the test's";
    ASSERT_EQ(0, setrlimit(RLIMIT_DATA, &lowered));
    const uint64_t limited = ForThisMachine();
    ASSERT_EQ(0, setrlimit(RLIMIT_DATA, &saved));
    EXPECT_EQ(std::min<uint64_t>(memory, uint64_t(1) << 36) / 8, limited);
}

} // namespace

namespace {

TEST(MemoryBudget, AnEighthOfTheAdapterMemoryLoweredOnlyByItsSetting) {
    const uint64_t kGiB = uint64_t(1) << 30;
    const struct {
        uint64_t memory;
        const char* setting; // QUORVANE_TEXTURE_MEMORY_MB, or null for none
        uint64_t budget;
    } cases[] = {
        {8 * kGiB, nullptr, kGiB},
        {0, nullptr, kGiB / 4}, // unknown: a small machine of 2 GiB
        {8 * kGiB, "100", uint64_t(100) << 20},
        {8 * kGiB, "2048", kGiB}, // never raised
        {8 * kGiB, "0", kGiB},    // nothing asked for
        {8 * kGiB, "12MB", kGiB}, // not a number
        {8 * kGiB, "", kGiB},
    };
    const char* outer = std::getenv("QUORVANE_TEXTURE_MEMORY_MB");
    const std::string saved = outer ? outer : "";
    for (const auto& c : cases) {
        if (c.setting)
            setenv("QUORVANE_TEXTURE_MEMORY_MB", c.setting, 1);
        else
            unsetenv("QUORVANE_TEXTURE_MEMORY_MB");
        EXPECT_EQ(c.budget, MemoryBudget::LimitFor(c.memory))
            << c.memory << " " << (c.setting ? c.setting : "(none)");
    }
    if (outer)
        setenv("QUORVANE_TEXTURE_MEMORY_MB", saved.c_str(), 1);
    else
        unsetenv("QUORVANE_TEXTURE_MEMORY_MB");
}

} // namespace
