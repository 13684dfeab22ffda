// The process entry of the program: hands over to WinMain with the program's instance.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <windows.h>

#include "win32/quit_request.h"
#include "win32/window_opening.h"

#include <malloc.h>
#include <signal.h>

#include <cstdio>
#include <exception>

namespace {

int Run() {
    // One heap for every thread. The loaders' and the driver's threads allocate in passing; in
    // heaps of their own, what they free stays resident with each heap's top, which trimming
    // does not reach. Before any thread starts, as the limit binds only heaps yet to be made.
#ifdef M_ARENA_MAX // the page's allocator has one heap only
    mallopt(M_ARENA_MAX, 1);
#endif
    // SIGINT, SIGTERM and SIGHUP end the program as closing its window does, at any moment;
    // SDL's own handlers would leave a message box deaf to them and SIGHUP fatal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    platform::win32::InstallQuitSignals();
    // A file-size limit makes a write fail (the log says so once) rather than end the program.
    signal(SIGXFSZ, SIG_IGN);
    const int result =
        WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
    platform::FinishFirstWindowWork();
    // Gives back what SDL holds (a changed display mode above all) before the process ends;
    // with the display gone there is nothing to give back, and closing SDL's other connection
    // to it would end the process through Xlib with code 1; a window another client destroyed
    // would have SDL wait for ever for its unmapping.
    if (!platform::win32::DisplayLost() && !platform::win32::WindowVanished())
        SDL_Quit();
    return result;
}

} // namespace

int main(int, char**) {
    // The system's code throws nothing, and the platform catches what it can meet where it
    // meets it; this is the last stop for anything else (memory running out in a library),
    // so that the end is one line rather than an abort.
    try {
        return Run();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "quorvane: stopped: %s\n", failure.what());
    } catch (...) {
        std::fprintf(stderr, "quorvane: stopped by an unknown exception\n");
    }
    return 1;
}
