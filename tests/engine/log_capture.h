// Sends the program's log to a file of the test's own for the capture's lifetime.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "base/log.h"

class LogCapture {
  public:
    LogCapture() : path_(testing::TempDir() + "engine_log_" + std::to_string(getpid()) + ".log") {
        EXPECT_EQ(0, logfile.OpenLog(path_.c_str()));
    }
    ~LogCapture() {
        logfile.CloseLog();
        std::remove(path_.c_str());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string Text() const {
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    std::string path_;
};
