/* Preloaded into the program by end-to-end tests: counts its frames. The file that
 * QUORVANE_FRAME_COUNTER names (16 bytes, made by the test) holds two 64-bit counters, which
 * the test reads while the program runs: the frames presented (each SDL_GL_SwapWindow, counted
 * once it has returned) and the waits of the frames nobody could see (each SDL_Delay: the
 * present of a minimised or hidden window waits instead of swapping). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

typedef void (*SwapWindow)(void* window);
typedef void (*Delay)(uint32_t milliseconds);

static volatile uint64_t* Counters(void) {
    static volatile uint64_t* counters = NULL;
    static int opened = 0;
    if (!opened) {
        opened = 1;
        const char* path = getenv("QUORVANE_FRAME_COUNTER");
        const int file = path ? open(path, O_RDWR) : -1;
        if (file >= 0) {
            void* map =
                mmap(NULL, 2 * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
            close(file);
            if (map != MAP_FAILED)
                counters = (volatile uint64_t*)map;
        }
    }
    return counters;
}

void SDL_GL_SwapWindow(void* window) {
    static SwapWindow real = NULL;
    if (!real)
        real = (SwapWindow)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    volatile uint64_t* counters = Counters();
    if (counters)
        __atomic_add_fetch(&counters[0], 1, __ATOMIC_RELEASE);
}

void SDL_Delay(uint32_t milliseconds) {
    static Delay real = NULL;
    if (!real)
        real = (Delay)dlsym(RTLD_NEXT, "SDL_Delay");
    volatile uint64_t* counters = Counters();
    if (counters)
        __atomic_add_fetch(&counters[1], 1, __ATOMIC_RELEASE);
    real(milliseconds);
}
