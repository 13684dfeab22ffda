#include "win32/window_opening.h"

#include <vector>

namespace platform {

namespace {

std::vector<void (*)()>& Registered() {
    static std::vector<void (*)()> starts;
    return starts;
}

} // namespace

bool WhenTheFirstWindowOpens(void (*start)()) {
    Registered().push_back(start);
    return true;
}

void FirstWindowOpening() {
    static bool opened = false;
    if (opened)
        return;
    opened = true;
    for (void (*start)() : Registered())
        start();
}

} // namespace platform
