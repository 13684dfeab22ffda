// Inside the platform layer only: work that the other stand-ins start when the program opens its
// first window, so that it runs beside the window system's start instead of after it.
#pragma once

#include <pthread.h>

namespace platform {

// Registers `start` to be called once, on the thread that opens the first window, before the
// window system is started, and `finish` to end what it started before the program ends.
// Meant for static registration; `start` returns at once.
bool WhenTheFirstWindowOpens(void (*start)(), void (*finish)());

// Calls what was registered, the first time only.
void FirstWindowOpening();

// Calls the finishes of what was started, once. The process entry calls it when the program
// returns, before any exit handler runs: a thread still loading a library then would race the
// libraries' own clean-up (the first window can fail at once, before the work is done).
void FinishFirstWindowWork();

// The thread such work runs on, of pthreads' own making: it allocates nothing on the heap, so a
// child that the window system forks meanwhile inherits no allocation of a thread it does not
// have. Joined at the latest when it is destroyed.
class AheadThread {
  public:
    // False when no thread is to be had: the work then waits for its first use.
    bool Start(void* (*run)(void*), void* argument) {
        running_ = pthread_create(&thread_, nullptr, run, argument) == 0;
        return running_;
    }
    void Join() {
        if (running_)
            pthread_join(thread_, nullptr);
        running_ = false;
    }
    ~AheadThread() { Join(); }

  private:
    pthread_t thread_{};
    bool running_ = false;
};

} // namespace platform
