// The request to end the program: a flag and a self-pipe, both safe to touch from a signal
// handler.
#include "win32/quit_request.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace win32 {

namespace {

volatile sig_atomic_t requested = 0;
bool delivered = false;
bool displayLost = false;
bool windowVanished = false;
int wakePipe[2] = {-1, -1};

bool EnsurePipe() {
    if (wakePipe[0] >= 0)
        return true;
    return pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

void OnSignal(int) {
    RequestQuit();
}

} // namespace

void InstallQuitSignals() {
    EnsurePipe();
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int signal : signals)
        sigaction(signal, &action, nullptr);
}

void RequestQuit() {
    const int saved = errno;
    requested = 1;
    if (wakePipe[1] >= 0) {
        const char byte = 'q';
        // Full pipe: a wake-up is already waiting.
        (void)!write(wakePipe[1], &byte, 1);
    }
    errno = saved;
}

bool QuitRequested() {
    return requested != 0;
}

int QuitWakeDescriptor() {
    EnsurePipe();
    return wakePipe[0];
}

bool QuitAwaitingDelivery() {
    return requested != 0 && !delivered;
}

void MarkQuitDelivered() {
    delivered = true;
}

void MarkDisplayLost() {
    displayLost = true;
}

bool DisplayLost() {
    return displayLost;
}

void MarkWindowVanished() {
    windowVanished = true;
}

bool WindowVanished() {
    return windowVanished;
}

void ResetQuitRequestForTesting() {
    displayLost = false;
    requested = 0;
    delivered = false;
    if (wakePipe[0] >= 0) {
        char drain[64];
        while (read(wakePipe[0], drain, sizeof drain) > 0) {
        }
    }
}

} // namespace win32
} // namespace platform
