// Regular-file opens and exclusive locks on Windows.
#include <platform_open_file.h>

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// Windows has no FIFOs in the file system, but a name can still reach a device ("CON",
// "\\.\pipe\x") or a directory: only a disk file counts.
bool IsRegular(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The host's reason for a failed call, in the words the POSIX build uses where they mean the
// same.
const char* Reason(DWORD code) {
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "No space left on device";
    case ERROR_ACCESS_DENIED:
        return "Permission denied";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "No such file or directory";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "Too many open files";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "held by another program";
    default:
        return nullptr;
    }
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

// True when the open file is the one its name says: its final path is its folder's final path
// and its own name. A link that the host resolves without showing it as a reparse point (Wine
// shows the links of the Unix file system so) leads to a file whose final path lies elsewhere.
static bool IsWhereItsNameSaysOrThrows(HANDLE file, const char* hostPath) {
    std::string folder = hostPath, name = hostPath;
    const size_t slash = folder.find_last_of("/\\");
    if (slash == std::string::npos) {
        folder = ".";
    } else {
        name = folder.substr(slash + 1);
        folder.resize(slash);
        while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
            folder.pop_back();
        if (folder.empty())
            folder = "\\";
    }
    HANDLE directory = CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (directory == INVALID_HANDLE_VALUE)
        return false;
    char folderPath[MAX_PATH * 2], filePath[MAX_PATH * 2];
    const DWORD folderLength =
        GetFinalPathNameByHandleA(directory, folderPath, sizeof folderPath, FILE_NAME_NORMALIZED);
    CloseHandle(directory);
    const DWORD fileLength =
        GetFinalPathNameByHandleA(file, filePath, sizeof filePath, FILE_NAME_NORMALIZED);
    if (folderLength == 0 || folderLength >= sizeof folderPath || fileLength == 0 ||
        fileLength >= sizeof filePath)
        return false;
    std::string expected(folderPath, folderLength);
    if (expected.back() != '\\')
        expected += '\\';
    expected += name;
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, expected.c_str(), -1, filePath, -1) ==
           CSTR_EQUAL;
}

// The same, false when memory for the names runs out: the lock's calls throw nothing.
static bool IsWhereItsNameSays(HANDLE file, const char* hostPath) noexcept {
    try {
        return IsWhereItsNameSaysOrThrows(file, hostPath);
    } catch (...) {
        return false;
    }
}

static void SetError(char (&error)[96], DWORD code) {
    if (const char* reason = Reason(code))
        std::snprintf(error, sizeof error, "%s", reason);
    else
        std::snprintf(error, sizeof error, "error %lu", static_cast<unsigned long>(code));
}

bool FileLock::Acquire(const char* hostPath) noexcept {
    Release();
    error_[0] = '\0';
    const auto refuse = [this](const char* reason, HANDLE handle) {
        std::snprintf(error_, sizeof error_, "%s", reason);
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        return false;
    };
    if (!hostPath || !hostPath[0])
        return refuse("No such file or directory", INVALID_HANDLE_VALUE);
    // Others may open and read the file; only the lock is exclusive. It covers one byte far
    // past any end the file will reach, so that the holder's writes are never refused by its
    // own lock. FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than what it names.
    // An existing name is opened as it is; only a missing one is created, and CREATE_NEW never
    // follows a dangling link to create what it names.
    const auto open = [hostPath](DWORD disposition) {
        return CreateFileA(hostPath, GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                           nullptr);
    };
    HANDLE handle = open(OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
        handle = open(CREATE_NEW);
        const DWORD code = GetLastError();
        if (handle == INVALID_HANDLE_VALUE &&
            (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS))
            return refuse("is a symbolic link", INVALID_HANDLE_VALUE); // one that leads nowhere
    }
    if (handle == INVALID_HANDLE_VALUE) {
        SetError(error_, GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
        SetError(error_, GetLastError());
        CloseHandle(handle);
        return false;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !IsWhereItsNameSays(handle, hostPath))
        return refuse("is a symbolic link", handle);
    if (!IsRegular(handle))
        return refuse("not a regular file", handle);
    if (info.nNumberOfLinks > 1)
        return refuse("has more than one name (a hard link)", handle);
    OVERLAPPED where = {};
    where.Offset = 0;
    where.OffsetHigh = 0x7FFFFFFF;
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where))
        return refuse("held by another program", handle);
    handle_ = reinterpret_cast<intptr_t>(handle);
    return true;
}

bool FileLock::Truncate() noexcept {
    HANDLE handle = reinterpret_cast<HANDLE>(handle_);
    if (handle_ == kNone) {
        SetError(error_, ERROR_INVALID_HANDLE);
        return false;
    }
    if (SetFilePointer(handle, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !SetEndOfFile(handle)) {
        SetError(error_, GetLastError());
        return false;
    }
    return true;
}

bool FileLock::Write(const char* bytes, size_t size) noexcept {
    HANDLE handle = reinterpret_cast<HANDLE>(handle_);
    if (handle_ == kNone) {
        SetError(error_, ERROR_INVALID_HANDLE);
        return false;
    }
    while (size > 0) {
        const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0) {
            SetError(error_, written == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL
                                                                             : GetLastError());
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

void FileLock::Release() noexcept {
    if (handle_ == kNone)
        return;
    CloseHandle(reinterpret_cast<HANDLE>(handle_)); // closing the handle drops its lock
    handle_ = kNone;
}

} // namespace platform
