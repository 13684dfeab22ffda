// A preloaded library that counts a program's GL calls per frame. It stands in for dlsym, so
// every gl* entry point a loader looks up (by dlsym or through glXGetProcAddress) comes back as
// a small trampoline that counts the call and jumps on to the real function, whatever its
// arguments. glXSwapBuffers ends a frame. Driven by the environment:
//   QVB_GL_CALLS   file to write the counts to: after every QVB_GL_WINDOW frames (default
//                  120) it is rewritten with that window's calls per frame, one "name count"
//                  line each, most frequent first, after a "frames N" and a "total N" line
// Counting costs a few instructions a call; a run with it is for counting, not for timing.
// A look-up with RTLD_NEXT made through it searches the objects after it, not after the caller:
// preload it after any other preloaded library that looks its own next symbols up.
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

const int kSlots = 1024;

} // namespace

extern "C" {
__attribute__((visibility("hidden"))) uint64_t qvgl_counts[kSlots];
__attribute__((visibility("hidden"))) void* qvgl_targets[kSlots];
void qvgl_trampolines();
}

// Slot i: count, then jump to the real function with the caller's registers and stack as
// they were. Each slot is 16 bytes.
asm(R"(
    .text
    .globl qvgl_trampolines
    .hidden qvgl_trampolines
    .balign 16
qvgl_trampolines:
    .set slot, 0
    .rept 1024
    incq qvgl_counts+8*slot(%rip)
    jmp *qvgl_targets+8*slot(%rip)
    .balign 16
    .set slot, slot+1
    .endr
)");

namespace {

const char* names[kSlots];
int used = 0;
std::mutex lock;
uint64_t frames = 0;
uint64_t window = 0;

using Dlsym = void* (*)(void*, const char*);

Dlsym RealDlsym() {
    static Dlsym real = [] {
        void* found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
        if (!found)
            found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
        return reinterpret_cast<Dlsym>(found);
    }();
    return real;
}

void* Trampoline(const char* name, void* target) {
    std::lock_guard<std::mutex> guard(lock);
    for (int slot = 0; slot < used; ++slot)
        if (qvgl_targets[slot] == target && std::strcmp(names[slot], name) == 0)
            return reinterpret_cast<char*>(&qvgl_trampolines) + 16 * slot;
    if (used == kSlots)
        return target;
    const int slot = used++;
    names[slot] = strdup(name);
    qvgl_targets[slot] = target;
    return reinterpret_cast<char*>(&qvgl_trampolines) + 16 * slot;
}

void Report() {
    const char* path = std::getenv("QVB_GL_CALLS");
    if (!path)
        return;
    int order[kSlots];
    uint64_t total = 0;
    for (int slot = 0; slot < used; ++slot) {
        order[slot] = slot;
        total += qvgl_counts[slot];
    }
    std::sort(order, order + used, [](int a, int b) { return qvgl_counts[a] > qvgl_counts[b]; });
    if (FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "frames %llu\ntotal %.1f\n", static_cast<unsigned long long>(frames),
                     double(total) / double(frames));
        for (int i = 0; i < used && qvgl_counts[order[i]]; ++i)
            std::fprintf(out, "%s %.1f\n", names[order[i]],
                         double(qvgl_counts[order[i]]) / double(frames));
        std::fclose(out);
    }
}

using Swap = void (*)(void*, unsigned long);
Swap realSwap = nullptr;

void CountedSwap(void* display, unsigned long drawable) {
    realSwap(display, drawable);
    if (!window) {
        const char* text = std::getenv("QVB_GL_WINDOW");
        window = text && std::atoi(text) > 0 ? std::strtoull(text, nullptr, 10) : 120;
    }
    if (++frames < window)
        return;
    Report();
    frames = 0;
    std::fill(qvgl_counts, qvgl_counts + kSlots, 0);
}

void* Wrap(const char* name, void* found);

using GetProc = void* (*)(const unsigned char*);
GetProc realGetProc = nullptr, realGetProcArb = nullptr;

void* CountedGetProc(const unsigned char* name) {
    return Wrap(reinterpret_cast<const char*>(name), realGetProc(name));
}

void* CountedGetProcArb(const unsigned char* name) {
    return Wrap(reinterpret_cast<const char*>(name), realGetProcArb(name));
}

void* Wrap(const char* name, void* found) {
    if (!found || !name || name[0] != 'g' || name[1] != 'l')
        return found;
    if (std::strcmp(name, "glXGetProcAddress") == 0) {
        realGetProc = reinterpret_cast<GetProc>(found);
        return reinterpret_cast<void*>(&CountedGetProc);
    }
    if (std::strcmp(name, "glXGetProcAddressARB") == 0) {
        realGetProcArb = reinterpret_cast<GetProc>(found);
        return reinterpret_cast<void*>(&CountedGetProcArb);
    }
    if (std::strcmp(name, "glXSwapBuffers") == 0) {
        realSwap = reinterpret_cast<Swap>(found);
        return reinterpret_cast<void*>(&CountedSwap);
    }
    return Trampoline(name, found);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void* dlsym(void* handle, const char* name) {
    return Wrap(name, RealDlsym()(handle, name));
}
