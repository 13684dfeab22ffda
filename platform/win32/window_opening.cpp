#include "win32/window_opening.h"

#include <vector>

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

void FirstWindowOpening() {
    if (opened)
        return;
    opened = true;
    for (const Work& work : Registered())
        work.start();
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
