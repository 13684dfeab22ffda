// Process services of the platform layer.
//
// Offers: QueryPerformanceFrequency / QueryPerformanceCounter over the host's monotonic clock
// (nanoseconds: the frequency is 1,000,000,000), GetCurrentDirectoryA / SetCurrentDirectoryA,
// GetModuleHandleA, OutputDebugStringA (to standard error), Sleep.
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
