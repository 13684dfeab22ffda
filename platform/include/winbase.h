// Process services of the platform layer.
//
// Offers: QueryPerformanceFrequency / QueryPerformanceCounter over the host's monotonic clock
// (nanoseconds: the frequency is 1,000,000,000) and Sleep (platform/clock/linux);
// GetCurrentDirectoryA (a host path with '/'; the length without the terminator, or the size
// needed when the buffer is too small), SetCurrentDirectoryA (the path mapped as
// platform::ResolvePath maps it, so '\\' separators and differing case are accepted),
// GetModuleHandleA (only null, the program's own instance), OutputDebugStringA (to standard
// error) (platform/win32).
// ZeroMemory, CopyMemory and FillMemory over the C library.
// Does not offer: files, threads, synchronisation, the registry.
#pragma once

#include "windef.h"

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);

HMODULE GetModuleHandleA(LPCSTR moduleName);
void OutputDebugStringA(LPCSTR text);
void Sleep(DWORD milliseconds);

// Memory helpers as macros over the C library, as programs written for Windows expect them.
#include <cstring>
#define ZeroMemory(destination, length) std::memset((destination), 0, (length))
#define CopyMemory(destination, source, length) std::memcpy((destination), (source), (length))
#define FillMemory(destination, length, fill) std::memset((destination), (fill), (length))
