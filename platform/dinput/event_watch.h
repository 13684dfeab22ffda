// Inside platform/dinput only: every SDL event, as it enters the queue, reaches the devices.
//
// The window layer's message pump is the one that drains SDL's queue; an event watch sees each
// event when it is queued, whoever takes it out later, so the devices neither depend on who
// polls nor count an event twice.
#pragma once

#include <SDL.h>

#include <mutex>

namespace platform {
namespace dinput {

class EventListener {
  public:
    // Called with EventMutex() held.
    virtual void OnEvent(const SDL_Event& event) = 0;

  protected:
    ~EventListener() = default;
};

// The first listener starts SDL's event loop (reference-counted) and installs the watch; the
// last one to leave removes it again.
void AddEventListener(EventListener* listener);
void RemoveEventListener(EventListener* listener);

// Guards what the listeners share with their readers.
std::mutex& EventMutex();

} // namespace dinput
} // namespace platform
