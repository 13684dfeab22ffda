// The log: truncation, no directories created, dropped writes, flushing and number chains.
#include "base/log.h"

#include <climits>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_dir.h"

namespace {

class LogTest : public testing::Test {
  protected:
    std::string LogPath() const { return dir.Path("logfile.log"); }
    std::string Bytes() const { return dir.Read("logfile.log"); }

    TempDir dir;
    Log log; // A log of the test's own, in the state of the global one before the entry point.
};

TEST_F(LogTest, OpenCreatesTheFileAndReportsSuccess) {
    EXPECT_EQ(0, log.OpenLog(LogPath().c_str()));
    EXPECT_TRUE(dir.Exists("logfile.log"));
    EXPECT_EQ("", Bytes());
}

TEST_F(LogTest, OpenTruncatesTheLogOfTheLastRun) {
    dir.Write("logfile.log", "----- Logfile Created -----\nthe last run\n");
    ASSERT_EQ(0, log.OpenLog(LogPath().c_str()));
    EXPECT_EQ("", Bytes());
    log.WriteLog("----- Logfile Created -----\n");
    log.CloseLog();
    EXPECT_EQ("----- Logfile Created -----\n", Bytes());
}

TEST_F(LogTest, OpenFailsWithoutItsDirectoryAndCreatesNothing) {
    const std::string path = dir.Path("log//logfile.log");
    EXPECT_EQ(1, log.OpenLog(path.c_str()));
    EXPECT_FALSE(dir.Exists("log"));
    EXPECT_TRUE(log.fail());
    log.WriteLog("dropped\n"); // No effect, no crash.
    EXPECT_FALSE(dir.Exists("log"));
}

TEST_F(LogTest, OpenTakesTheSystemsDoubledSlashes) {
    ASSERT_EQ(0, mkdir(dir.Path("log").c_str(), 0755));
    EXPECT_EQ(0, log.OpenLog(dir.Path("log//logfile.log").c_str()));
    log.WriteLog("line\n");
    EXPECT_EQ("line\n", dir.Read("log/logfile.log"));
}

TEST_F(LogTest, WritesBeforeTheOpenAreDropped) {
    log.WriteLog("before the open\n");
    log << "a chain before the open " << 1 << "\n";
    ASSERT_EQ(0, log.OpenLog(LogPath().c_str()));
    log.WriteLog("----- Logfile Created -----\n");
    EXPECT_EQ("----- Logfile Created -----\n", Bytes());
}

TEST_F(LogTest, WritesAfterTheCloseAreDropped) {
    ASSERT_EQ(0, log.OpenLog(LogPath().c_str()));
    log.WriteLog("----- Program Successful -----\n");
    log.CloseLog();
    log.WriteLog("D3D Shutdown called. \n");
    log << "a chain after the close " << 2 << "\n";
    log.WriteLog("DI - ShutdownDirectInput() called.\n");
    EXPECT_EQ("----- Program Successful -----\n", Bytes());
}

TEST_F(LogTest, EveryWriteLogIsInTheFileWhenItReturns) {
    ASSERT_EQ(0, log.OpenLog(LogPath().c_str()));
    log.WriteLog("ENG - Configuration file succesfully opened\n");
    EXPECT_EQ("ENG - Configuration file succesfully opened\n", Bytes());
    log.WriteLog("ENG - Configuration file is of correct type\n");
    EXPECT_EQ("ENG - Configuration file succesfully opened\n"
              "ENG - Configuration file is of correct type\n",
              Bytes());
}

TEST_F(LogTest, MessagesAreWrittenUnchanged) {
    ASSERT_EQ(0, log.OpenLog(LogPath().c_str()));
    log.WriteLog("D3D Shutdown called. ");
    log.WriteLog("\n");
    log.WriteLog("");
    log.WriteLog("no line end");
    EXPECT_EQ("D3D Shutdown called. \nno line end", Bytes());
}

TEST_F(LogTest, ANumberChainWaitsForTheNextWriteLogAndLandsFirst) {
    ASSERT_EQ(0, log.OpenLog(LogPath().c_str()));
    log.WriteLog("ENG - Configuration file is of correct type\n");
    log << "ENG - Resolution set to " << 800 << "x" << 600 << "\n";
    EXPECT_EQ("ENG - Configuration file is of correct type\n", Bytes()) << "a chain flushed";
    log.WriteLog("ENG - Configuration file closed\n");
    EXPECT_EQ("ENG - Configuration file is of correct type\n"
              "ENG - Resolution set to 800x600\n"
              "ENG - Configuration file closed\n",
              Bytes());
}

TEST_F(LogTest, CloseFlushesAChain) {
    ASSERT_EQ(0, log.OpenLog(LogPath().c_str()));
    log << "ENG - ShowFPS set to " << 1 << "\n";
    log.CloseLog();
    EXPECT_EQ("ENG - ShowFPS set to 1\n", Bytes());
}

TEST_F(LogTest, IntegersAreDecimalWithAMinusSignAndNoFill) {
    ASSERT_EQ(0, log.OpenLog(LogPath().c_str()));
    log << "ENG - Resolution set to " << -1 << "x" << 600 << "\n";
    log << "min " << INT_MIN << " max " << INT_MAX << " zero " << 0 << "\n";
    log.WriteLog("");
    EXPECT_EQ("ENG - Resolution set to -1x600\nmin -2147483648 max 2147483647 zero 0\n", Bytes());
}

TEST_F(LogTest, CloseWithoutOpenIsHarmless) {
    log.CloseLog();
    EXPECT_EQ(0, log.OpenLog(LogPath().c_str()));
    log.WriteLog("after\n");
    log.CloseLog();
    log.CloseLog();
    EXPECT_EQ("after\n", Bytes());
}

TEST_F(LogTest, ANullMessageIsIgnored) {
    ASSERT_EQ(0, log.OpenLog(LogPath().c_str()));
    log.WriteLog(nullptr);
    log.WriteLog("still written\n");
    EXPECT_EQ("still written\n", Bytes());
}

TEST_F(LogTest, ALinkOrASecondNameAtTheLogIsRefusedAndLeftAsItWas) {
    dir.Write("precious", "keep\n");
    ASSERT_EQ(0, symlink(dir.Path("precious").c_str(), LogPath().c_str()));
    EXPECT_EQ(1, log.OpenLog(LogPath().c_str()));
    EXPECT_TRUE(log.fail());
    log.WriteLog("dropped\n");
    EXPECT_EQ("keep\n", dir.Read("precious"));
    ASSERT_EQ(0, unlink(LogPath().c_str()));
    ASSERT_EQ(0, link(dir.Path("precious").c_str(), LogPath().c_str()));
    EXPECT_EQ(1, log.OpenLog(LogPath().c_str()));
    EXPECT_EQ("keep\n", dir.Read("precious"));
}

// In a child, as the program runs: SIGXFSZ ignored, a file-size limit of 64 bytes, standard
// error into a file. Every write past the limit fails; the first failure is said once and the
// run goes on to its end.
TEST_F(LogTest, AFailedWriteIsSaidOnceOnStandardErrorAndTheRunGoesOn) {
    const std::string errors = dir.Path("stderr.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {64, 64};
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || err < 0 || dup2(err, 2) < 0)
            _exit(3);
        Log childLog;
        if (childLog.OpenLog(LogPath().c_str()) != 0)
            _exit(4);
        for (int i = 0; i < 5; ++i)
            childLog.WriteLog("ENG - Configuration file succesfully opened\n");
        childLog << "a chain " << 1 << "\n";
        childLog.CloseLog();
        _exit(childLog.bad() && !childLog.is_open() ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ("log: File too large\n", dir.Read("stderr.txt"));
    EXPECT_EQ(64u, Bytes().size());
}

TEST(GlobalLog, TheFreeWriteLogWritesToTheGlobalLog) {
    TempDir dir;
    const std::string path = dir.Path("logfile.log");
    ASSERT_EQ(0, logfile.OpenLog(path.c_str()));
    WriteLog("MAIN - engine.ReadConfigurationFile() successful.\n");
    EXPECT_EQ("MAIN - engine.ReadConfigurationFile() successful.\n", dir.Read("logfile.log"));
    logfile.CloseLog();
}

} // namespace
