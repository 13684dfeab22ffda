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
        bool refused; // said on standard error and ignored
    } cases[] = {
        {8 * kGiB, nullptr, kGiB, false},
        {0, nullptr, kGiB / 4, false}, // unknown: a small machine of 2 GiB
        {8 * kGiB, "100", uint64_t(100) << 20, false},
        {8 * kGiB, "2048", kGiB, false}, // never raised
        {8 * kGiB, "0", kGiB, true},     // nothing asked for
        {8 * kGiB, "12MB", kGiB, true},  // not a number
        {8 * kGiB, "", kGiB, true},
        {8 * kGiB, "1", uint64_t(1) << 20, false},
        // Each of these once passed as a number: a sign wrapped round, blanks were skipped.
        {8 * kGiB, "-18446744073709551615", kGiB, true},
        {8 * kGiB, "-1", kGiB, true},
        {8 * kGiB, "+100", kGiB, true},
        {8 * kGiB, " 100", kGiB, true},
        {8 * kGiB, "100 ", kGiB, true},
        {8 * kGiB, "abc", kGiB, true},
        {8 * kGiB, "1e3", kGiB, true},
        {8 * kGiB, "0x10", kGiB, true},
        {8 * kGiB, "99999999999999999999999999", kGiB, true}, // past any 64-bit number
        {uint64_t(1) << 63, "1099511627775", (uint64_t(1) << 60) - (uint64_t(1) << 20), false},
        {uint64_t(1) << 63, "1099511627777", uint64_t(1) << 60, true}, // past 2^40 MiB
    };
    const char* outer = std::getenv("QUORVANE_TEXTURE_MEMORY_MB");
    const std::string saved = outer ? outer : "";
    for (const auto& c : cases) {
        if (c.setting)
            setenv("QUORVANE_TEXTURE_MEMORY_MB", c.setting, 1);
        else
            unsetenv("QUORVANE_TEXTURE_MEMORY_MB");
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.budget, MemoryBudget::LimitFor(c.memory))
            << c.memory << " " << (c.setting ? c.setting : "(none)");
        const std::string said = testing::internal::GetCapturedStderr();
        // Anything but a whole number of at least 1 is said and ignored.
        EXPECT_EQ(c.refused ? std::string("QUORVANE_TEXTURE_MEMORY_MB=") + c.setting +
                                  ": not a whole number of MiB of at least 1; ignored\n"
                            : std::string(),
                  said)
            << c.setting;
    }
    if (outer)
        setenv("QUORVANE_TEXTURE_MEMORY_MB", saved.c_str(), 1);
    else
        unsetenv("QUORVANE_TEXTURE_MEMORY_MB");
}

} // namespace
