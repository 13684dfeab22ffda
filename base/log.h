// The program's one log: an output file stream with open, write-and-flush and close.
#pragma once

#include <fstream>

class Log : public std::ofstream {
  public:
    // 0 when the file is open (created or truncated), 1 when it cannot be opened.
    int OpenLog(const char* name);
    // Inserts the message unchanged and flushes, so it is in the file on return.
    void WriteLog(const char* message);
    void CloseLog();
};

extern Log logfile;

inline void WriteLog(const char* message) { logfile.WriteLog(message); }
