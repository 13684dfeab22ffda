// Opening the files a program keeps to itself: its configuration and its log.
//
// OpenRegularFile is fopen for a file that must be a regular file: it opens without blocking
// (a FIFO without a writer never stalls it), refuses a directory, FIFO, socket or device, and
// hands back an ordinary FILE* for formatted reading.
//
// FileLock holds an exclusive advisory lock on a file for as long as it lives, so that two
// programs started in one directory cannot both write one log. Taking it never blocks: a file
// another program holds is refused at once. It creates the file when it is missing but never
// truncates it, so a refused program leaves the holder's file as it was. The lock guards only
// against programs that take it too.
// Paths are host paths (see platform_path.h).
#pragma once

#include <cstdint>
#include <cstdio>

namespace platform {

// nullptr (errno set) when the file cannot be opened or is not a regular file.
std::FILE* OpenRegularFile(const char* hostPath, const char* mode) noexcept;

class FileLock {
  public:
    FileLock() noexcept = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { Release(); }

    // True when the lock is now held: the path names a regular file (created if missing) that
    // no other holder has locked.
    bool Acquire(const char* hostPath) noexcept;
    void Release() noexcept;
    bool held() const noexcept { return handle_ != kNone; }

  private:
    static constexpr intptr_t kNone = -1;
    intptr_t handle_ = kNone;
};

} // namespace platform
