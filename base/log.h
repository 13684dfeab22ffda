// The program's one log: an output stream with open, write-and-flush and close.
#pragma once

#include <ostream>
#include <streambuf>

#include <platform_open_file.h>

// The log's bytes on their way to the file: a fixed buffer, written out through the lock's
// descriptor on every flush, so that what is written is the file that was checked. The first
// write that fails is said once on standard error with its reason; later ones are dropped.
class LogBuffer : public std::streambuf {
  public:
    LogBuffer() = default;
    LogBuffer(const LogBuffer&) = delete;
    LogBuffer& operator=(const LogBuffer&) = delete;

    bool Open(const char* hostPath);
    void Close();
    bool IsOpen() const { return file.held(); }
    const char* Error() const { return file.error(); }

  protected:
    int_type overflow(int_type c) override;
    int sync() override;

  private:
    void Drain();

    // Held from Open to Close, so that a second program started in the same directory can
    // neither cut this run's log short nor mix its lines into it.
    platform::FileLock file;
    char bytes[1024];
    bool failed = false;
};

class LogBufferHolder {
  protected:
    LogBuffer buffer;
};

class Log : private LogBufferHolder, public std::ostream {
  public:
    Log() : std::ostream(&buffer) { setstate(std::ios::badbit); }

    // 0 when the file is open (created or truncated), 1 when it cannot be opened: no such
    // directory, a symbolic link, a file with more than one name, not a regular file, or
    // another program holds it. A refusal leaves the file as it was and says why on standard
    // error.
    int OpenLog(const char* name);
    // Inserts the message unchanged and flushes, so it is in the file on return.
    void WriteLog(const char* message);
    void CloseLog();
    bool is_open() const { return buffer.IsOpen(); }
};

// Defined in app/globals.cpp, beside the camera, so that it is constructed before the camera.
extern Log logfile;

inline void WriteLog(const char* message) {
    logfile.WriteLog(message);
}
