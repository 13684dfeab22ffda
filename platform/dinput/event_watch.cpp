#include "dinput/event_watch.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace dinput {

namespace {

std::vector<EventListener*>& Listeners() {
    static std::vector<EventListener*> listeners;
    return listeners;
}

bool eventsStarted = false;

int SDLCALL Watch(void*, SDL_Event* event) {
    std::lock_guard<std::mutex> lock(EventMutex());
    for (EventListener* listener : Listeners())
        listener->OnEvent(*event);
    return 0;
}

} // namespace

std::mutex& EventMutex() {
    static std::mutex mutex;
    return mutex;
}

void AddEventListener(EventListener* listener) {
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(EventMutex());
        first = Listeners().empty();
        Listeners().push_back(listener);
    }
    // Outside the lock: SDL takes its own watcher lock, under which Watch takes ours.
    if (first) {
        eventsStarted = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
        SDL_AddEventWatch(Watch, nullptr);
    }
}

void RemoveEventListener(EventListener* listener) {
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(EventMutex());
        auto& listeners = Listeners();
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
        last = listeners.empty();
    }
    if (last) {
        SDL_DelEventWatch(Watch, nullptr);
        if (eventsStarted)
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
        eventsStarted = false;
    }
}

} // namespace dinput
} // namespace platform
