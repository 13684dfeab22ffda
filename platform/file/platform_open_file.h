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
// against programs that take it too. A run folder may come from anyone (unpacked from an
// archive, written by another user), so taking the lock also refuses, before a byte changes:
// - a symbolic link (dangling or not) or, on Windows, a reparse point at the name, and a link
//   among the folders of a relative name;
// - a file with more than one name (a hard link to a file elsewhere);
// - anything but a regular file.
// The holder writes through the lock's own descriptor (Truncate, Write), so what is written is
// the file that was checked.
// Paths are host paths (see platform_path.h).
#pragma once

#include <cstddef>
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

    // True when the lock is now held: the path names a regular file (created if missing) with
    // one name, reached through no link, that no other holder has locked. On false, error()
    // says why.
    bool Acquire(const char* hostPath) noexcept;
    void Release() noexcept;
    bool held() const noexcept { return handle_ != kNone; }

    // Cuts the held file to nothing; false (error() set) when the host refuses.
    bool Truncate() noexcept;
    // Appends all `size` bytes at the end of the held file; false (error() set) when not all of
    // them were written: a full disk, a file-size limit, an I/O error.
    bool Write(const char* bytes, size_t size) noexcept;

    // A short fixed English reason for the last refusal or failure ("is a symbolic link",
    // "No space left on device"); "" before any.
    const char* error() const noexcept { return error_; }

  private:
    static constexpr intptr_t kNone = -1;
    intptr_t handle_ = kNone;
    char error_[96] = "";
};

} // namespace platform
