// The staged quorvane-check as a script runs it: exit code 0 only when every file loads,
// --quiet printing one line per problem and nothing for a model that loads, no colour into a
// pipe, colour on a terminal.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "check_test_support.h"

namespace checktest {
namespace {

const std::string kChecker = std::string(QUORVANE_RUN_DIR) + "/quorvane-check";

const char* const kGood = "// MilkShape 3D ASCII\nFrames: 1\nFrame: 1\nMeshes: 0\nMaterials: 0\n";
const char* const kBad = "// MilkShape 3D ASCII\nFrames: 1\nFrame: 1\nMeshes: 0\n";

struct CheckerRun {
    int exitCode = -1;
    std::string out;
};

CheckerRun RunChecker(const std::string& arguments) {
    CheckerRun run;
    FILE* pipe = popen((kChecker + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

TEST(CheckCommand, ExitsWithZeroOnlyWhenEveryFileLoads) {
    Scratch scratch;
    const std::string good = Quoted(scratch.Write("good.txt", kGood));
    const std::string bad = Quoted(scratch.Write("bad.txt", kBad));
    const struct {
        std::string arguments;
        int exitCode;
    } cases[] = {
        {good, 0},
        {good + " " + good, 0},
        {bad, 1},
        {good + " " + bad, 1},
        {Quoted(scratch.path + "/absent.txt"), 1},
        {"", 1},
        {"--slot moon " + good, 1},
        {"--frobnicate " + good, 1},
        {"--help", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CheckerRun run = RunChecker(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    }
}

TEST(CheckCommand, AFileOfAModellingToolIsToBeConvertedFirst) {
    Scratch scratch;
    for (const char* name : {"model.gltf", "model.GLB", "model.obj", "model.fbx"}) {
        const CheckerRun run = RunChecker(Quoted(scratch.Write(name, "{}")));
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_NE(run.out.find("which the program does not read: convert it first "
                               "(quorvane-convert "),
                  std::string::npos)
            << run.out;
    }
    const CheckerRun text = RunChecker(Quoted(scratch.Write("bad.txt", kBad)));
    EXPECT_EQ(text.out.find("convert it first"), std::string::npos) << text.out;
}

TEST(CheckCommand, QuietSaysOneLinePerProblemAndNothingOfWhatLoads) {
    Scratch scratch;
    const std::string good = scratch.Write("good.txt", kGood);
    const std::string bad = scratch.Write("bad.txt", kBad);
    const CheckerRun run = RunChecker("--quiet " + Quoted(good) + " " + Quoted(bad));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, bad + ":5:1: expected \"Materials: <count>\" after the last mesh, from 0 to "
                             "65536; found the end of the file\n");
    EXPECT_EQ(RunChecker("-q " + Quoted(good)).out, "");
}

TEST(CheckCommand, ColoursOnlyOnATerminal) {
    Scratch scratch;
    const std::string bad = scratch.Write("bad.txt", kBad);
    EXPECT_EQ(RunChecker(Quoted(bad)).out.find('\033'), std::string::npos);

    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("TERM", "xterm", 1);
        unsetenv("NO_COLOR");
        execl(kChecker.c_str(), kChecker.c_str(), bad.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string out;
    char buffer[4096];
    ssize_t got;
    while ((got = read(terminal, buffer, sizeof buffer)) > 0)
        out.append(buffer, size_t(got));
    int status = 0;
    waitpid(child, &status, 0);
    close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(out.find("\033[1;31mdoes not load\033[0m"), std::string::npos) << out;
}

} // namespace
} // namespace checktest
