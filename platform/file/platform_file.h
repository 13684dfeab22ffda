// Whole-file reading of the platform layer.
//
// ReadWholeFile reads one file into a heap block of its own in a single call. It is safe on any
// name a user or a model file can give it:
// - it opens without blocking: a FIFO without a writer, a terminal or a device never stalls it;
// - it refuses anything but a regular file (a directory, FIFO, socket, device) before reading
//   a byte of it;
// - it refuses a file larger than the limit the caller passes, before allocating for it, and
//   one that grows past the limit while it is read;
// - it never throws: a failed allocation is a failed call.
// The path is a host path (see platform_path.h: pass ResolvePath's result).
#pragma once

#include <cstddef>
#include <cstdlib>

namespace platform {

enum class FileStatus {
    kOk,
    kOpenFailed,  // nothing there, no permission, or the open itself failed
    kNotRegular,  // a directory, FIFO, socket or device
    kTooLarge,    // more bytes than the caller's limit
    kReadFailed,  // an error while reading
    kOutOfMemory, // no block for the bytes
};

// The bytes of a file that was read. Movable, not copyable; frees its block on destruction.
class FileBytes {
  public:
    FileBytes() noexcept = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    FileBytes(FileBytes&& other) noexcept : data_(other.data_), size_(other.size_) {
        other.data_ = nullptr;
        other.size_ = 0;
    }
    FileBytes& operator=(FileBytes&& other) noexcept {
        if (this != &other) {
            Adopt(other.data_, other.size_);
            other.data_ = nullptr;
            other.size_ = 0;
        }
        return *this;
    }
    ~FileBytes() { std::free(data_); }

    // The file's bytes, followed by one '\0' that is not counted in size(); an empty file that
    // was read gives "" (never a null pointer). Before a successful read: nullptr and 0.
    const char* data() const noexcept { return data_; }
    size_t size() const noexcept { return size_; }

    // Takes ownership of a block from std::malloc holding `size` bytes and a '\0' after them.
    void Adopt(char* block, size_t size) noexcept {
        std::free(data_);
        data_ = block;
        size_ = size;
    }
    void Reset() noexcept { Adopt(nullptr, 0); }

  private:
    char* data_ = nullptr;
    size_t size_ = 0;
};

// Reads the whole of the file at `hostPath` (at most `maxBytes` bytes) into `*out`. On any
// status but kOk, `*out` is left empty.
FileStatus ReadWholeFile(const char* hostPath, size_t maxBytes, FileBytes* out) noexcept;

// A short fixed English name of a status, for messages.
inline const char* FileStatusText(FileStatus status) noexcept {
    switch (status) {
    case FileStatus::kOk:
        return "ok";
    case FileStatus::kOpenFailed:
        return "cannot open";
    case FileStatus::kNotRegular:
        return "not a regular file";
    case FileStatus::kTooLarge:
        return "too large";
    case FileStatus::kReadFailed:
        return "read error";
    case FileStatus::kOutOfMemory:
        return "out of memory";
    }
    return "unknown";
}

} // namespace platform
