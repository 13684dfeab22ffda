// Regular-file opens and exclusive locks on Windows.
#include <platform_open_file.h>

#include <windows.h>

#include <cerrno>

namespace {

// Windows has no FIFOs in the file system, but a name can still reach a device ("CON",
// "\\.\pipe\x") or a directory: only a disk file counts.
bool IsRegular(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

namespace platform {

std::FILE* OpenRegularFile(const char* hostPath, const char* mode) noexcept {
    if (!hostPath || !hostPath[0] || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    const bool reading = mode[0] == 'r';
    const DWORD disposition = reading ? OPEN_EXISTING : OPEN_ALWAYS;
    HANDLE probe = CreateFileA(hostPath, reading ? GENERIC_READ : GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        errno = ENOENT;
        return nullptr;
    }
    const bool regular = IsRegular(probe);
    CloseHandle(probe);
    if (!regular) {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(hostPath, mode);
}

bool FileLock::Acquire(const char* hostPath) noexcept {
    Release();
    if (!hostPath || !hostPath[0])
        return false;
    // Others may open, read and write the file (the log's own stream does); only the lock is
    // exclusive. It covers one byte far past any end the file will reach, so that the holder's
    // writes are never refused by its own lock.
    HANDLE handle = CreateFileA(hostPath, GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED where = {};
    where.Offset = 0;
    where.OffsetHigh = 0x7FFFFFFF;
    if (!IsRegular(handle) ||
        !LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
        CloseHandle(handle);
        return false;
    }
    handle_ = reinterpret_cast<intptr_t>(handle);
    return true;
}

void FileLock::Release() noexcept {
    if (handle_ == kNone)
        return;
    CloseHandle(reinterpret_cast<HANDLE>(handle_)); // closing the handle drops its lock
    handle_ = kNone;
}

} // namespace platform
