// In the browser the program runs on one thread: one processor.
#include <windows.h>

BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask) {
    if (process != GetCurrentProcess() || !processMask || !systemMask)
        return FALSE;
    *processMask = 1;
    *systemMask = 1;
    return TRUE;
}
