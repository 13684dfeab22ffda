// Process services of the platform layer.
//
// Offers: QueryPerformanceFrequency / QueryPerformanceCounter over the host's monotonic clock
// (nanoseconds: the frequency is 1,000,000,000) and Sleep (platform/clock/linux);
// GetCurrentDirectoryA (a host path with '/'; the length without the terminator, or the size
// needed when the buffer is too small), SetCurrentDirectoryA (the path mapped as
// platform::ResolvePath maps it, so '\\' separators and differing case are accepted),
// GetModuleHandleA (only null, the program's own instance), OutputDebugStringA (to standard
// error), GetCurrentProcess (Windows' pseudo handle of the calling process) (platform/win32);
// GetProcessAffinityMask for that handle only: the processors the process may run on and those
// the system has, one bit per processor below 64 (platform/win32/linux; one in the browser).
// ZeroMemory, CopyMemory and FillMemory over the C library.
// Does not offer: files, threads, synchronisation, the registry, other processes.
#pragma once

#include "windef.h"

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);

HANDLE GetCurrentProcess();
BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask);

HMODULE GetModuleHandleA(LPCSTR moduleName);
void OutputDebugStringA(LPCSTR text);
void Sleep(DWORD milliseconds);

// Memory helpers as macros over the C library, as programs written for Windows expect them.
#include <cstring>
#define ZeroMemory(destination, length) std::memset((destination), 0, (length))
#define CopyMemory(destination, source, length) std::memcpy((destination), (source), (length))
#define FillMemory(destination, length, fill) std::memset((destination), (fill), (length))
