// A preloaded library that watches a program's frames from outside: it wraps the two calls
// that end a frame (SDL_GL_SwapWindow and glXSwapBuffers), so the program itself and the peer
// engine are measured by the same code. Driven by the environment and two signals:
//   QVB_OUT    file to append the results to, one "key value" line each
//   QVB_T0_NS  CLOCK_MONOTONIC in nanoseconds just before the program was started
//   SIGUSR1    start counting at the next frame
//   SIGUSR2    stop at the next frame, write the figures and end the process
#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> startRequested{0}, stopRequested{0};
int depth = 0;
bool first = true, counting = false;
long frames = 0;
double startWall = 0, startCpu = 0;

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// User and system time of every thread of the process.
double CpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

long StatusKilobytes(const char* key) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long value = -1;
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, key, length) == 0) {
            value = std::atol(line + length);
            break;
        }
    std::fclose(status);
    return value;
}

void Emit(const char* text) {
    const char* path = std::getenv("QVB_OUT");
    if (!path)
        return;
    if (FILE* out = std::fopen(path, "a")) {
        std::fputs(text, out);
        std::fclose(out);
    }
}

void OnSignal(int signal) {
    if (signal == SIGUSR1)
        startRequested = 1;
    else
        stopRequested = 1;
}

__attribute__((constructor)) void Install() {
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
    sigaction(SIGUSR2, &action, nullptr);
}

// Runs after every frame the program finishes.
void AfterFrame() {
    const double now = Now();
    char text[512];
    if (first) {
        first = false;
        const char* t0 = std::getenv("QVB_T0_NS");
        const double started = t0 ? 1e-9 * std::strtod(t0, nullptr) : now;
        std::snprintf(text, sizeof text, "first_frame_ms %.1f\n", 1000.0 * (now - started));
        Emit(text);
    }
    if (counting)
        ++frames;
    if (startRequested.exchange(0) && !counting) {
        counting = true;
        frames = 0;
        startWall = now;
        startCpu = CpuSeconds();
    }
    if (stopRequested && counting) {
        const double wall = now - startWall, cpu = CpuSeconds() - startCpu;
        std::snprintf(text, sizeof text,
                      "frames %ld\nwall_s %.3f\nfps %.2f\ncpu_ms_per_frame %.3f\n"
                      "rss_kb %ld\nhwm_kb %ld\nend\n",
                      frames, wall, frames / wall, frames ? 1000.0 * cpu / frames : 0.0,
                      StatusKilobytes("VmRSS:"), StatusKilobytes("VmHWM:"));
        Emit(text);
        _exit(0);
    }
}

template <typename Function> Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

// Both calls may nest (a toolkit's swap calling the GL one): only the outer one counts.
__attribute__((visibility("default"))) void SDL_GL_SwapWindow(void* window) {
    static auto next = Next<void (*)(void*)>("SDL_GL_SwapWindow");
    ++depth;
    next(window);
    if (--depth == 0)
        AfterFrame();
}

__attribute__((visibility("default"))) void glXSwapBuffers(void* display, unsigned long drawable) {
    static auto next = Next<void (*)(void*, unsigned long)>("glXSwapBuffers");
    ++depth;
    next(display, drawable);
    if (--depth == 0)
        AfterFrame();
}
}
