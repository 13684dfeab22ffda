// Whole-file reading on Windows: only a disk file that is not a directory, read up to the
// caller's limit.
#include <platform_file.h>

#include <windows.h>

#include <cstdlib>

namespace {

class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

} // namespace

namespace platform {

FileStatus ReadWholeFile(const char* hostPath, size_t maxBytes, FileBytes* out) noexcept {
    out->Reset();
    if (!hostPath || !hostPath[0])
        return FileStatus::kOpenFailed;
    if (maxBytes > SIZE_MAX - 1)
        maxBytes = SIZE_MAX - 1; // room for the '\0'
    // A look at the name first, so that a directory or a device is never opened for reading.
    const DWORD attributes = GetFileAttributesA(hostPath);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FileStatus::kOpenFailed;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return FileStatus::kNotRegular;
    // Opening never waits: a pipe name without a free instance fails at once, and a name that
    // reaches a device ("CON", "\\.\pipe\x") is refused by its type below.
    const Handle file(CreateFileA(hostPath, GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return FileStatus::kOpenFailed;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file.get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FileStatus::kNotRegular;
    const unsigned long long size =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > maxBytes)
        return FileStatus::kTooLarge;

    size_t capacity = size_t(size);
    char* block = static_cast<char*>(std::malloc(capacity + 1));
    if (!block)
        return FileStatus::kOutOfMemory;
    size_t used = 0;
    for (;;) {
        if (used == capacity) {
            // Full: one more byte tells whether the file ends here or grew meanwhile.
            char probe;
            DWORD got = 0;
            if (!ReadFile(file.get(), &probe, 1, &got, nullptr)) {
                std::free(block);
                return FileStatus::kReadFailed;
            }
            if (got == 0)
                break;
            if (capacity >= maxBytes) {
                std::free(block);
                return FileStatus::kTooLarge;
            }
            const size_t room = maxBytes - capacity;
            const size_t grown = capacity + (room < capacity + 4096 ? room : capacity + 4096);
            char* bigger = static_cast<char*>(std::realloc(block, grown + 1));
            if (!bigger) {
                std::free(block);
                return FileStatus::kOutOfMemory;
            }
            block = bigger;
            capacity = grown;
            block[used++] = probe;
            continue;
        }
        const size_t want = capacity - used;
        DWORD got = 0;
        if (!ReadFile(file.get(), block + used, want > 0x40000000u ? 0x40000000u : DWORD(want),
                      &got, nullptr)) {
            std::free(block);
            return FileStatus::kReadFailed;
        }
        if (got == 0)
            break;
        used += got;
    }
    block[used] = '\0';
    out->Adopt(block, used);
    return FileStatus::kOk;
}

} // namespace platform
