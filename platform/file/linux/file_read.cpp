// Whole-file reading on a POSIX host: open without blocking, refuse what is not a regular file,
// read up to the caller's limit.
#include <platform_file.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// read(), taken again when a signal interrupts it before any byte came.
ssize_t ReadRetrying(int fd, void* into, size_t bytes) {
    for (;;) {
        const ssize_t got = read(fd, into, bytes);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// Reads until the end of the file into a block that starts at `expected` bytes and may grow up
// to `maxBytes` (a file can change while it is read).
platform::FileStatus ReadAll(int fd, size_t expected, size_t maxBytes, platform::FileBytes* out) {
    size_t capacity = expected < maxBytes ? expected : maxBytes;
    char* block = static_cast<char*>(std::malloc(capacity + 1));
    if (!block)
        return platform::FileStatus::kOutOfMemory;
    size_t used = 0;
    for (;;) {
        // Full: one more byte tells whether the file ends here.
        const bool full = used == capacity;
        char probe;
        const ssize_t got =
            full ? ReadRetrying(fd, &probe, 1) : ReadRetrying(fd, block + used, capacity - used);
        if (got < 0) {
            std::free(block);
            return platform::FileStatus::kReadFailed;
        }
        if (got == 0)
            break;
        if (!full) {
            used += size_t(got);
            continue;
        }
        if (capacity >= maxBytes) {
            std::free(block);
            return platform::FileStatus::kTooLarge;
        }
        const size_t room = maxBytes - capacity;
        const size_t grown = capacity + (room < capacity + 4096 ? room : capacity + 4096);
        char* bigger = static_cast<char*>(std::realloc(block, grown + 1));
        if (!bigger) {
            std::free(block);
            return platform::FileStatus::kOutOfMemory;
        }
        block = bigger;
        capacity = grown;
        block[used++] = probe;
    }
    block[used] = '\0';
    out->Adopt(block, used);
    return platform::FileStatus::kOk;
}

} // namespace

namespace platform {

FileStatus ReadWholeFile(const char* hostPath, size_t maxBytes, FileBytes* out) noexcept {
    out->Reset();
    if (!hostPath || !hostPath[0])
        return FileStatus::kOpenFailed;
    if (maxBytes > SIZE_MAX - 1)
        maxBytes = SIZE_MAX - 1; // room for the '\0'
    // A look before opening, so that a device is never opened at all (opening some has effects),
    // and a second look at what was opened, since the name may have changed in between.
    struct stat status;
    if (stat(hostPath, &status) != 0)
        return FileStatus::kOpenFailed;
    if (!S_ISREG(status.st_mode))
        return FileStatus::kNotRegular;
    const Descriptor file(open(hostPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return FileStatus::kOpenFailed;
    if (fstat(file.get(), &status) != 0)
        return FileStatus::kReadFailed;
    if (!S_ISREG(status.st_mode))
        return FileStatus::kNotRegular;
    if (status.st_size < 0 || uint64_t(status.st_size) > maxBytes)
        return FileStatus::kTooLarge;
    return ReadAll(file.get(), size_t(status.st_size), maxBytes, out);
}

} // namespace platform
