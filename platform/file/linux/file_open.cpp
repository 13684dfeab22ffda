// Regular-file opens and advisory locks on a POSIX host.
#include <platform_open_file.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor open on a regular file, or -1: opened without blocking, then checked, then
// switched back to blocking so that reads and writes behave as usual.
int OpenRegular(const char* hostPath, int flags) {
    if (!hostPath || !hostPath[0]) {
        errno = ENOENT;
        return -1;
    }
    const int fd = open(hostPath, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    const int statusFlags = fcntl(fd, F_GETFL);
    if (statusFlags >= 0)
        fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK);
    return fd;
}

int OpenFlags(const char* mode) {
    const bool plus = mode[0] && mode[1] && (mode[1] == '+' || (mode[2] == '+'));
    switch (mode[0]) {
    case 'r':
        return plus ? O_RDWR : O_RDONLY;
    case 'w':
        return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
        return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
        return -1;
    }
}

} // namespace

namespace platform {

std::FILE* OpenRegularFile(const char* hostPath, const char* mode) noexcept {
    const int flags = mode ? OpenFlags(mode) : -1;
    if (flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    // Truncation waits until the file is known to be regular.
    const int fd = OpenRegular(hostPath, flags & ~O_TRUNC);
    if (fd < 0)
        return nullptr;
    if ((flags & O_TRUNC) && ftruncate(fd, 0) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, mode);
    if (!file)
        close(fd);
    return file;
}

bool FileLock::Acquire(const char* hostPath) noexcept {
    Release();
    const int fd = OpenRegular(hostPath, O_WRONLY | O_CREAT);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

void FileLock::Release() noexcept {
    if (handle_ == kNone)
        return;
    close(static_cast<int>(handle_)); // closing the last descriptor drops the lock
    handle_ = kNone;
}

} // namespace platform
