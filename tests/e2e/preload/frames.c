/* Preloaded into the program by end-to-end tests: counts its frames. The file that
 * QUORVANE_FRAME_COUNTER names (16 bytes, made by the test) holds two 64-bit counters, which
 * the test reads while the program runs: the frames presented (each SDL_GL_SwapWindow, counted
 * once it has returned) and the waits of the frames nobody could see (each SDL_Delay: the
 * present of a minimised or hidden window waits instead of swapping). With
 * QUORVANE_FRAME_MIN_MS set, a present returns no sooner than that many milliseconds after the
 * one before, as with a display's refresh: a test that reads the screen between two presents
 * then has the time a read takes even where the program draws hundreds of frames a second. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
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

static int64_t NowNanoseconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

/* Waits, before a present, until the shortest time since the last one has gone by: the frame
 * on the screen is then the one counted for all of that time. */
static void Pace(void) {
    static int64_t period = -1, last = 0;
    if (period < 0) {
        const char* text = getenv("QUORVANE_FRAME_MIN_MS");
        period = text ? (int64_t)(atof(text) * 1e6) : 0;
    }
    if (period <= 0)
        return;
    const int64_t due = last + period;
    int64_t now = NowNanoseconds();
    if (last && now < due) {
        const struct timespec wait = {(time_t)((due - now) / 1000000000),
                                      (long)((due - now) % 1000000000)};
        nanosleep(&wait, NULL);
        now = NowNanoseconds();
    }
    last = now;
}

void SDL_GL_SwapWindow(void* window) {
    static SwapWindow real = NULL;
    if (!real)
        real = (SwapWindow)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    Pace();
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
