#include "win32/window_opening.h"

#include <vector>

#include "common/sanitizer.h"

namespace platform {

namespace {

struct Work {
    void (*start)();
    void (*finish)();
};

std::vector<Work>& Registered() {
    static std::vector<Work> work;
    return work;
}

bool opened = false;

} // namespace

bool WhenTheFirstWindowOpens(void (*start)(), void (*finish)()) {
    Registered().push_back({start, finish});
    return true;
}

// Under the address sanitizer the work waits for its first use instead: a thread loading the GL
// driver beside the window system's start has been seen to stall both for good there, on two
// busy cores, before the first window showed (once in about 40 runs of the start-up fault
// tests, three at a time on two cores). The leak checker also reports, from a library unloaded by
// then and so beyond its suppressions, a path the driver's loading leaves allocated.
void FirstWindowOpening() {
#ifndef QUORVANE_ADDRESS_SANITIZER
    if (opened)
        return;
    opened = true;
    for (const Work& work : Registered())
        work.start();
#endif
}

void FinishFirstWindowWork() {
    static bool finished = false;
    if (!opened || finished)
        return;
    finished = true;
    for (const Work& work : Registered())
        work.finish();
}

} // namespace platform
