// The program's one log: an output file stream with open, write-and-flush and close.
#pragma once

#include <fstream>

#include <platform_open_file.h>

class Log : public std::ofstream {
  public:
    // 0 when the file is open (created or truncated), 1 when it cannot be opened: no such
    // directory, not a regular file, or another program holds it.
    int OpenLog(const char* name);
    // Inserts the message unchanged and flushes, so it is in the file on return.
    void WriteLog(const char* message);
    void CloseLog();

  private:
    // Held from OpenLog to CloseLog, so that a second program started in the same directory
    // can neither cut this run's log short nor mix its lines into it.
    platform::FileLock lock;
};

// Defined in app/globals.cpp, beside the camera, so that it is constructed before the camera.
extern Log logfile;

inline void WriteLog(const char* message) {
    logfile.WriteLog(message);
}
