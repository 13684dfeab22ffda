// Sleep in the browser: the page runs on while the program waits (emscripten's asynchronous
// unwinding), so a program that sleeps in its loop does not hold the page up.
#include <windows.h>

#include <emscripten.h>

void Sleep(DWORD milliseconds) {
    emscripten_sleep(milliseconds);
}
