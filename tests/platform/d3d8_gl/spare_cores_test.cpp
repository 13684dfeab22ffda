// The cores free for the process: the busy time of its allowed processors from /proc/stat's text,
// less its own; and the real file read twice.
#include "d3d8_gl/spare_cores.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using platform::d3d8_gl::ReadCpuTimes;
using platform::d3d8_gl::SpareCores;
using platform::d3d8_gl::SpareOf;

const char kStat[] = "cpu  900 0 300 8000 100 0 0 0 0 0\n"
                     "cpu0 100 0 50 800 50 0 0 0 0 0\n"
                     "cpu1 200 10 40 700 0 5 5 0 0 0\n"
                     "cpu12 300 0 0 100 0 0 0 0 0 0\n"
                     "intr 12345 0 1 2 3\n"
                     "cpu3 1 1 1 1 1 1 1 1 0 0\n" // not a processor line in this place
                     "ctxt 999\n";

cpu_set_t Set(std::initializer_list<int> cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus)
        CPU_SET(cpu, &set);
    return set;
}

TEST(SpareCores, ReadsTheBusyAndTotalTimeOfTheAllowedProcessors) {
    const struct {
        const char* name;
        cpu_set_t allowed;
        size_t length; // of kStat read
        bool found;
        uint64_t busy, total;
    } cases[] = {
        // Idle and waiting for I/O are not busy; interrupts and the rest are.
        {"cpu0", Set({0}), sizeof kStat - 1, true, 150, 1000},
        {"cpu0 and cpu1", Set({0, 1}), sizeof kStat - 1, true, 410, 1960},
        {"two digits", Set({12}), sizeof kStat - 1, true, 300, 400},
        // The summary line is no processor's, and a line after the others counts as well.
        {"cpu3 late", Set({3}), sizeof kStat - 1, true, 6, 8},
        {"not listed", Set({7}), sizeof kStat - 1, false, 0, 0},
        // A read cut inside cpu1's line counts only the whole lines before it.
        {"cut", Set({0, 1}),
         std::strlen("cpu  900 0 300 8000 100 0 0 0 0 0\n"
                     "cpu0 100 0 50 800 50 0 0 0 0 0\ncpu1 200 1"),
         true, 150, 1000},
    };
    for (const auto& c : cases) {
        uint64_t busy = 1, total = 1;
        EXPECT_EQ(ReadCpuTimes(kStat, c.length, c.allowed, busy, total), c.found) << c.name;
        EXPECT_EQ(busy, c.busy) << c.name;
        EXPECT_EQ(total, c.total) << c.name;
    }
}

TEST(SpareCores, FreeCoresAreTheAllowedLessWhatOthersKeepBusy) {
    const struct {
        int allowed;
        uint64_t busy, total;
        double own, spare;
    } cases[] = {
        {2, 0, 200, 0.0, 2.0},      // idle
        {2, 150, 200, 1.5, 2.0},    // busy with this process alone
        {2, 200, 200, 0.5, 0.5},    // another program takes a core and a half
        {15, 1500, 1500, 1.0, 1.0}, // a loaded machine: the process's own core is all it has
        {4, 100, 400, 2.0, 4.0},    // the process measured more than the ticks: never above
        {4, 400, 400, 0.0, 0.0},    // all taken by others
        {3, 0, 0, 0.0, 3.0},        // no time passed: every allowed processor
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SpareOf(c.allowed, c.busy, c.total, c.own), c.spare)
            << c.allowed << " " << c.busy << "/" << c.total << " own " << c.own;
}

TEST(SpareCores, MeasuresThisMachineWithinItsAllowedProcessors) {
    SpareCores cores;
    ASSERT_GE(cores.Allowed(), 1);
    EXPECT_EQ(cores.Spare(), cores.Allowed()) << "before the first measure";
    EXPECT_FALSE(cores.Update()) << "too soon";
    timespec wait{0, static_cast<long>(SpareCores::kInterval * 1e9) + 50000000};
    nanosleep(&wait, nullptr);
    ASSERT_TRUE(cores.Update());
    EXPECT_GE(cores.Spare(), 0.0);
    EXPECT_LE(cores.Spare(), cores.Allowed());
}

} // namespace
