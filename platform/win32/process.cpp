// Process services: the process's pseudo handle, the module handle, the current directory and debug
// output.
#include <platform_path.h>
#include <windows.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The program's instance handle: Windows' default image base, never dereferenced.
HINSTANCE const kProgramInstance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));

} // namespace

HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); // Windows' pseudo handle
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    return moduleName ? nullptr : kProgramInstance; // Only the program's own module is known.
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
    std::string directory;
    for (size_t size = 256;; size *= 2) {
        directory.resize(size);
        if (getcwd(&directory[0], size)) {
            directory.resize(std::strlen(directory.c_str()));
            break;
        }
        if (errno != ERANGE)
            return 0;
    }
    // As on Windows: the length without the terminator when it fits, else the size needed.
    if (!buffer || bufferLength < directory.size() + 1)
        return static_cast<DWORD>(directory.size() + 1);
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return static_cast<DWORD>(directory.size());
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
    if (!path || !*path)
        return FALSE;
    return chdir(platform::ResolvePath(path).c_str()) == 0 ? TRUE : FALSE;
}

void OutputDebugStringA(LPCSTR text) {
    if (!text)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}
