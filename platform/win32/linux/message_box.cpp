// Modal message boxes through SDL's message box, echoed to standard error.
//
// SDL shows the box from a child process and waits for it without regard to signals, so the
// box is shown from a thread of its own while this thread waits for either its answer or a
// request to end the program; on such a request the box's process is ended and the box
// answers OK.
#include "win32/message_box_text.h"
#include "win32/quit_request.h"
#include "win32/sdl_window.h"
#include "win32/win32_internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The processes whose parent is this one: the box's, as SDL shows it.
std::vector<pid_t> ChildProcesses() {
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (!proc)
        return children;
    const pid_t self = getpid();
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string path = "/proc/" + std::string(entry->d_name) + "/stat";
        FILE* stat = std::fopen(path.c_str(), "r");
        if (!stat)
            continue;
        char line[512] = "";
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, so parse
        // from the last ')'.
        const char* close = read ? std::strrchr(line, ')') : nullptr;
        char state = 0;
        long parent = 0;
        if (close && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
            children.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return children;
}

struct BoxCall {
    Uint32 flags;
    std::string caption;
    std::string text;
    SDL_Window* owner;
    int result = 0;
    std::string error;
};

// Waits until `descriptor` is readable or the end is asked for, whichever comes first; true
// for the descriptor.
bool WaitForAnswer(int descriptor) {
    pollfd waits[2] = {{descriptor, POLLIN, 0}, {platform::win32::QuitWakeDescriptor(), POLLIN, 0}};
    const nfds_t count = waits[1].fd >= 0 ? 2 : 1;
    for (;;) {
        if (platform::win32::QuitRequested())
            return false;
        const int ready = poll(waits, count, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        if (waits[0].revents != 0)
            return true;
        // A wake-up without a request comes from the box's process, which shares the pipe
        // and the signal handlers: empty the pipe and wait on.
        if (!platform::win32::QuitRequested()) {
            char drain[64];
            while (read(waits[1].fd, drain, sizeof drain) > 0) {
            }
        }
    }
}

// Shows the box on the calling thread and waits for its answer.
void ShowHere(BoxCall& call) {
    call.result =
        SDL_ShowSimpleMessageBox(call.flags, call.caption.c_str(), call.text.c_str(), call.owner);
    if (call.result != 0)
        call.error = SDL_GetError();
}

// Shows the box and waits; false when the box was ended by a request to end the program.
bool ShowAndWait(BoxCall& call) {
    int done[2];
    if (pipe2(done, O_CLOEXEC) != 0) {
        ShowHere(call);
        return true;
    }
    std::thread box;
    try {
        box = std::thread([&call, done] {
            ShowHere(call);
            const char byte = 'd';
            (void)!write(done[1], &byte, 1);
        });
    } catch (const std::system_error&) {
        // No thread to be had (an address-space or process limit): the box is shown on this
        // thread, deaf to a request to end the program while it shows, but shown.
        close(done[0]);
        close(done[1]);
        ShowHere(call);
        return true;
    }
    const bool answered = WaitForAnswer(done[0]);
    if (!answered) {
        // The box's process may not be up yet: end it until the thread comes back.
        for (;;) {
            for (pid_t child : ChildProcesses())
                kill(child, SIGKILL);
            pollfd wait = {done[0], POLLIN, 0};
            if (poll(&wait, 1, 20) > 0)
                break;
        }
    }
    box.join();
    close(done[0]);
    close(done[1]);
    return answered;
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const char* shownCaption = caption ? caption : "Error";
    const char* shownText = text ? text : "";
    try {
        std::fprintf(stderr, "MessageBoxA caption=%s text=%s\n",
                     platform::win32::QuotedBoxText(shownCaption).c_str(),
                     platform::win32::QuotedBoxText(shownText).c_str());
        std::fflush(stderr);
        // Once the end is asked for, no box holds the program up.
        if (platform::win32::QuitRequested())
            return IDOK;

        BoxCall call;
        call.flags = (type & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        call.caption = shownCaption;
        call.text = shownText;
        call.owner = platform::SdlWindowOf(owner);
        // Returns when the box is dismissed; SDL keeps the owner from taking input meanwhile.
        if (ShowAndWait(call) && call.result != 0) {
            std::fprintf(stderr, "MessageBoxA: the box cannot be shown (%s); answered OK\n",
                         call.error.c_str());
            std::fflush(stderr);
        }
    } catch (const std::exception& failure) {
        // Out of memory for the box's text: said as it is, unquoted, and answered.
        std::fprintf(stderr,
                     "MessageBoxA caption=\"%s\": the box cannot be shown (%s); "
                     "answered OK\n",
                     shownCaption, failure.what());
        std::fflush(stderr);
    }
    return IDOK;
}
