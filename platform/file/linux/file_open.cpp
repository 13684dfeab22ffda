// Regular-file opens and advisory locks on a POSIX host.
#include <platform_open_file.h>

#include <cerrno>
#include <climits>
#include <cstring>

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

// A descriptor on the folder that holds the last component of a relative `hostPath`, opened
// folder by folder without following a link, and that component in `*last`; AT_FDCWD for a
// name without folders or an absolute one (whose folders are the user's own choice). -1 with
// errno set when a folder is missing or a link (ELOOP).
int OpenFolders(const char* hostPath, char (&copy)[PATH_MAX], const char** last) {
    *last = hostPath;
    if (hostPath[0] == '/')
        return AT_FDCWD;
    const size_t length = std::strlen(hostPath);
    if (length >= sizeof copy) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(copy, hostPath, length + 1);
    int folder = AT_FDCWD;
    char* component = copy;
    for (char* slash; (slash = std::strchr(component, '/')) != nullptr; component = slash + 1) {
        *slash = '\0';
        if (component[0] == '\0' || std::strcmp(component, ".") == 0)
            continue;
        const int next = openat(folder, component, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int saved = errno;
        if (folder != AT_FDCWD)
            close(folder);
        if (next < 0) {
            errno = saved == ENOTDIR ? ELOOP : saved;
            return -1;
        }
        folder = next;
    }
    *last = hostPath + (component - copy);
    return folder;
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
    error_[0] = '\0';
    const auto refuse = [this](const char* reason, int fd) {
        std::snprintf(error_, sizeof error_, "%s", reason);
        if (fd >= 0)
            close(fd);
        return false;
    };
    if (!hostPath || !hostPath[0])
        return refuse(std::strerror(ENOENT), -1);
    char copy[PATH_MAX];
    const char* last = nullptr;
    const int folder = OpenFolders(hostPath, copy, &last);
    if (folder == -1)
        return refuse(
            errno == ELOOP ? "a folder on its way is a symbolic link" : std::strerror(errno), -1);
    // O_NOFOLLOW: a link at the name, even a dangling one, fails with ELOOP and creates nothing.
    const int fd = openat(
        folder, last, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    const int saved = errno;
    if (folder != AT_FDCWD)
        close(folder);
    if (fd < 0) {
        switch (saved) {
        case ELOOP:
            return refuse("is a symbolic link", -1);
        case EISDIR:
        case ENXIO: // a FIFO without a reader
            return refuse("not a regular file", -1);
        default:
            return refuse(std::strerror(saved), -1);
        }
    }
    struct stat status;
    if (fstat(fd, &status) != 0)
        return refuse(std::strerror(errno), fd);
    if (!S_ISREG(status.st_mode))
        return refuse("not a regular file", fd);
    if (status.st_nlink > 1)
        return refuse("has more than one name (a hard link)", fd);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return refuse(errno == EWOULDBLOCK ? "held by another program" : std::strerror(errno), fd);
    const int statusFlags = fcntl(fd, F_GETFL);
    if (statusFlags >= 0)
        fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK);
    handle_ = fd;
    return true;
}

bool FileLock::Truncate() noexcept {
    if (handle_ == kNone) {
        std::snprintf(error_, sizeof error_, "%s", std::strerror(EBADF));
        return false;
    }
    const int fd = static_cast<int>(handle_);
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
        std::snprintf(error_, sizeof error_, "%s", std::strerror(errno));
        return false;
    }
    return true;
}

bool FileLock::Write(const char* bytes, size_t size) noexcept {
    if (handle_ == kNone) {
        std::snprintf(error_, sizeof error_, "%s", std::strerror(EBADF));
        return false;
    }
    while (size > 0) {
        const ssize_t written = write(static_cast<int>(handle_), bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A short write is followed by one that says why: ENOSPC, EFBIG, EIO.
            std::snprintf(error_, sizeof error_, "%s", std::strerror(written == 0 ? EIO : errno));
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void FileLock::Release() noexcept {
    if (handle_ == kNone)
        return;
    close(static_cast<int>(handle_)); // closing the last descriptor drops the lock
    handle_ = kNone;
}

} // namespace platform
