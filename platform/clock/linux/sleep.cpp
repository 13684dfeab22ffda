// Sleep over the host's monotonic clock.
#include <windows.h>

#include <cerrno>
#include <ctime>

void Sleep(DWORD milliseconds) {
    timespec span{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000};
    // A signal cuts the sleep short; sleep on for what is left.
    while (nanosleep(&span, &span) != 0 && errno == EINTR) {
    }
}
