// Process services: the process's handle and processors, module handle, current directory,
// debug output.
#include "win32_test_support.h"

#include <platform_path.h>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

std::string Cwd() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

class CurrentDirectory : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = Cwd();
        std::string pattern = testing::TempDir() + "quorvane_win32_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
        root_ = pattern;
        ASSERT_EQ(0, mkdir((root_ + "/Data").c_str(), 0755));
        ASSERT_EQ(0, mkdir((root_ + "/Data/Objects").c_str(), 0755));
    }
    void TearDown() override {
        ASSERT_EQ(0, chdir(saved_.c_str()));
        rmdir((root_ + "/Data/Objects").c_str());
        rmdir((root_ + "/Data").c_str());
        rmdir(root_.c_str());
    }
    std::string saved_, root_;
};

TEST(ProcessAffinity, TheMaskHoldsTheProcessorsTheProcessMayRunOn) {
    cpu_set_t saved;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(saved), &saved));
    std::vector<int> cpus;
    for (int cpu = 0; cpu < 64; ++cpu)
        if (CPU_ISSET(cpu, &saved))
            cpus.push_back(cpu);
    ASSERT_FALSE(cpus.empty());

    DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    DWORD_PTR expected = 0;
    for (int cpu : cpus)
        expected |= DWORD_PTR(1) << cpu;
    EXPECT_EQ(expected, process);
    EXPECT_EQ(process, process & system) << "the system has every processor the process has";

    // Pinned to the last one or two of them, as `taskset` pins a program.
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    DWORD_PTR pinnedMask = 0;
    for (size_t i = cpus.size() > 1 ? cpus.size() - 2 : 0; i < cpus.size(); ++i) {
        CPU_SET(cpus[i], &pinned);
        pinnedMask |= DWORD_PTR(1) << cpus[i];
    }
    ASSERT_EQ(0, sched_setaffinity(0, sizeof(pinned), &pinned));
    const BOOL got = GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
    ASSERT_EQ(0, sched_setaffinity(0, sizeof(saved), &saved));
    EXPECT_TRUE(got);
    EXPECT_EQ(pinnedMask, process);
    EXPECT_EQ(expected, expected & system) << "the system's mask does not shrink with the pin";
}

TEST(ProcessAffinity, OnlyTheCallingProcessAndBothMasks) {
    DWORD_PTR process = 7, system = 7;
    EXPECT_FALSE(GetProcessAffinityMask(nullptr, &process, &system));
    EXPECT_FALSE(GetProcessAffinityMask(reinterpret_cast<HANDLE>(0x1234), &process, &system));
    EXPECT_EQ(DWORD_PTR(7), process) << "a refused call writes nothing";
    EXPECT_FALSE(GetProcessAffinityMask(GetCurrentProcess(), nullptr, &system));
    EXPECT_FALSE(GetProcessAffinityMask(GetCurrentProcess(), &process, nullptr));
    EXPECT_EQ(GetCurrentProcess(), GetCurrentProcess());
}

TEST(ModuleHandle, OnlyTheProgramsOwnModule) {
    EXPECT_NE(nullptr, GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_EQ(nullptr, GetModuleHandleA("d3d8.dll"));
}

TEST_F(CurrentDirectory, GetReportsTheLengthOrTheSizeNeeded) {
    ASSERT_EQ(0, chdir(root_.c_str()));
    const std::string cwd = Cwd();
    char buffer[4096];
    EXPECT_EQ(cwd.size(), GetCurrentDirectoryA(sizeof buffer, buffer));
    EXPECT_EQ(cwd, buffer);
    EXPECT_EQ(cwd.size() + 1, GetCurrentDirectoryA(0, nullptr));
    char small[4] = {'x', 'x', 'x', 0};
    EXPECT_EQ(cwd.size() + 1, GetCurrentDirectoryA(sizeof small, small));
    EXPECT_EQ(std::string("xxx"), small) << "a short buffer is left alone";
    EXPECT_EQ(cwd.size(), GetCurrentDirectoryA(static_cast<DWORD>(cwd.size() + 1), buffer));
}

TEST_F(CurrentDirectory, SetTakesBackslashesAndDifferingCase) {
    ASSERT_EQ(0, chdir(root_.c_str()));
    EXPECT_TRUE(SetCurrentDirectoryA("data\\objects"));
    EXPECT_EQ(root_ + "/Data/Objects", Cwd());
    EXPECT_TRUE(SetCurrentDirectoryA("..\\.."));
    EXPECT_EQ(root_, Cwd());
    char buffer[4096];
    ASSERT_NE(0u, GetCurrentDirectoryA(sizeof buffer, buffer));
    EXPECT_TRUE(SetCurrentDirectoryA((std::string(buffer) + "\\Data").c_str()));
    EXPECT_EQ(root_ + "/Data", Cwd());
}

TEST_F(CurrentDirectory, SetFailsOnWhatIsNotThere) {
    ASSERT_EQ(0, chdir(root_.c_str()));
    EXPECT_FALSE(SetCurrentDirectoryA("missing"));
    EXPECT_FALSE(SetCurrentDirectoryA(""));
    EXPECT_FALSE(SetCurrentDirectoryA(nullptr));
    EXPECT_EQ(root_, Cwd());
}

TEST(DebugOutput, GoesToStandardError) {
    testing::internal::CaptureStderr();
    OutputDebugStringA("a debug line\n");
    OutputDebugStringA(nullptr);
    EXPECT_EQ("a debug line\n", testing::internal::GetCapturedStderr());
}

} // namespace
