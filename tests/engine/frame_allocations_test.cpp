// No allocation on the per-frame path: a whole engine on the demo assets, counting every
// operator new over a hundred frames of each scene after the first.
#include <gtest/gtest.h>

#include "base/log.h"
#include "engine/engine.h"

#include "render/bmp_file.h"

#include <atomic>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> driverAllocations{0};

// The engine, the platform layer and this test are one executable; the GL driver (whose
// shader compiler allocates when it meets new state) is a shared library. Only the first is
// ours to answer for.
bool CalledFromThisProgram(const void* caller) {
    static const void* base = [] {
        Dl_info info = {};
        return dladdr(reinterpret_cast<const void*>(&CalledFromThisProgram), &info) ? info.dli_fbase
                                                                                    : nullptr;
    }();
    Dl_info info = {};
    return dladdr(caller, &info) && info.dli_fbase == base;
}

void Count(const void* caller) {
    if (!counting.load(std::memory_order_relaxed))
        return;
    if (CalledFromThisProgram(caller))
        allocations.fetch_add(1, std::memory_order_relaxed);
    else
        driverAllocations.fetch_add(1, std::memory_order_relaxed);
}

void* Allocate(std::size_t size, const void* caller) {
    Count(caller);
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment, const void* caller) {
    Count(caller);
    const std::size_t align = static_cast<std::size_t>(alignment);
    void* p = std::aligned_alloc(align, (size + align - 1) / align * align);
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size) {
    return Allocate(size, __builtin_return_address(0));
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a, __builtin_return_address(0));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a, __builtin_return_address(0));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

// Runs in the demo's run directory, as the program does, and goes back afterwards.
class InRunDirectory {
  public:
    InRunDirectory() : ok(getcwd(previous, sizeof(previous)) && chdir(QUORVANE_RUN_DIR) == 0) {}
    ~InRunDirectory() {
        if (ok)
            (void)!chdir(previous);
    }
    char previous[4096];
    bool ok;
};

TEST(FrameAllocations, NoneOverAHundredFramesOfEachSceneAfterTheFirst) {
    InRunDirectory here;
    ASSERT_TRUE(here.ok) << "no run directory at " << QUORVANE_RUN_DIR;
    ASSERT_EQ(logfile.OpenLog((TestImageDirectory() + "/allocations.log").c_str()), 0);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "QuorvaneAllocations";
    RegisterClassA(&windowClass);
    {
        Engine engine;
        ASSERT_EQ(engine.ReadConfigurationFile("system//config.cfg"), 0);
        engine.d3d.windowed = 1;
        engine.d3d.width = 640;
        engine.d3d.height = 480;
        HWND window = CreateWindowExA(0, "QuorvaneAllocations", "QuorvaneAllocations", WS_SYSMENU,
                                      0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        ASSERT_EQ(engine.Initialize(nullptr, window), 0) << "see " << TestImageDirectory();
        engine.ShowFPS = 1;

        for (int scene : {MainMenu, MainScene}) {
            engine.GameState = scene;
            // The first frames draw the read-out too, so that everything a frame draws has
            // been drawn once (the GL driver compiles its programs on first use).
            // The timer's very first frame time is 0, which shows no rate: warm up twice.
            for (int warmUp = 0; warmUp < 2; ++warmUp) {
                engine.timer.tickCount = 30;
                ASSERT_EQ(engine.RunFrame(), 0);
            }
            allocations = 0;
            driverAllocations = 0;
            counting = true;
            int result = 0;
            for (int frame = 0; frame < 100 && result == 0; ++frame) {
                if (frame == 50)
                    engine.timer.tickCount = 30; // The read-out is reformatted once, too.
                result = engine.RunFrame();
            }
            counting = false;
            EXPECT_EQ(result, 0);
            EXPECT_EQ(allocations.load(), 0) << "scene " << scene;
            std::printf("scene %d: %ld allocations in the GL driver over 100 frames\n", scene,
                        driverAllocations.load());
        }
        DestroyWindow(window);
    }
    UnregisterClassA("QuorvaneAllocations", nullptr);
    logfile.CloseLog();
}

} // namespace
