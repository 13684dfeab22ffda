#include "import_child.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

#include <common/sanitizer.h>
#include <platform_file.h>

#include "folder_guard.h"
#include "gltf_structure.h"
#include "model_wire.h"

namespace modelconvert {

namespace {

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += size_t(n);
    }
    return true;
}

// The address sanitizer reserves terabytes of address space for its shadow memory, so a child
// of a sanitizer build cannot even start under an address-space limit; there the CPU limit and
// the watchdog still bound it.
#if defined(QUORVANE_ADDRESS_SANITIZER)
constexpr bool kAddressLimitWorks = false;
#else
constexpr bool kAddressLimitWorks = true;
#endif

// In the child: limits, the import, the result down the pipe. Never returns.
[[noreturn]] void RunChild(int out, const std::string& path, const ImportOptions& options,
                           const ImportLimits& limits) {
    const rlim_t bytes = rlim_t(limits.memoryMiB) << 20;
    const rlimit memory = {bytes, bytes};
    const rlimit cpu = {rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1};
    if ((kAddressLimitWorks && setrlimit(RLIMIT_AS, &memory) != 0) ||
        setrlimit(RLIMIT_CPU, &cpu) != 0)
        _exit(3);
    // No core files of a crash in the library; its messages stay in the child.
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    ImportResult result;
    try {
        result.ok = ImportScene(path, options, &result.model, &result.warnings, &result.error);
        if (!result.ok && result.error.find("bad_alloc") != std::string::npos)
            _exit(4); // the library caught running out of memory itself
        if (!result.ok)
            result.model = OutModel();
    } catch (const std::bad_alloc&) {
        _exit(4); // the memory limit
    } catch (const std::exception& failure) {
        result = ImportResult();
        result.error = std::string("the importer failed reading ") + path + ": " + failure.what();
    }
    std::string bytes_out;
    try {
        bytes_out = WireBytes(result);
    } catch (const std::bad_alloc&) {
        _exit(4);
    }
    _exit(WriteAll(out, bytes_out) ? 0 : 5);
}

std::string SignalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGKILL:
        return "SIGKILL";
    default:
        return "signal " + std::to_string(signal);
    }
}

// The model's descriptor, closed on every way out.
struct ModelDescriptor {
    explicit ModelDescriptor(int f) : fd(f) {}
    ModelDescriptor(const ModelDescriptor&) = delete;
    ModelDescriptor& operator=(const ModelDescriptor&) = delete;
    ~ModelDescriptor() {
        if (fd >= 0)
            close(fd);
    }
    const int fd;
};

} // namespace

bool ImportSceneGuarded(const std::string& path, const ImportOptions& options,
                        const ImportLimits& limits, OutModel* model,
                        std::vector<std::string>* warnings, std::string* error) {
    // The model is opened once, through the guard, and read from that descriptor both here
    // (a glTF file's structure is checked first, on the whole file read under the limit) and
    // in the child, so that what is imported is what was checked.
    FolderGuard guard(path, options.allowOutside);
    bool refused = false;
    const ModelDescriptor modelFile(guard.Open(path, path, &refused));
    struct stat link;
    if (modelFile.fd < 0 && refused && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        *error = "file " + guard.refused().front() + " lies outside the model's folder: " +
                 "refused, and the model needs it; cannot read " + path + ": it is a link";
        return false;
    }
    if (modelFile.fd < 0) {
        *error = "cannot read " + path + ": " + (refused ? "not a regular file" : "cannot open");
        return false;
    }
    {
        std::string bytes;
        const platform::FileStatus status =
            ReadDescriptor(modelFile.fd, size_t(limits.memoryMiB) << 20, &bytes);
        if (status != platform::FileStatus::kOk) {
            *error = "cannot read " + path + ": " + platform::FileStatusText(status);
            return false;
        }
        if (!CheckGltfStructure(path, bytes, error))
            return false;
    }
    ImportOptions childOptions = options;
    childOptions.modelFd = modelFile.fd;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        *error = std::string("cannot start the importer: ") + std::strerror(errno);
        return false;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        *error = std::string("cannot start the importer: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        RunChild(pipeEnds[1], path, childOptions, limits);
    }
    close(pipeEnds[1]);

    // The watchdog: twice the CPU time, for a child that waits rather than computes. A child
    // that computes on a busy machine gets less than its CPU time in that while: as long as it
    // got any real share of the time gone by, it is given another while (a few at most),
    // and its CPU limit ends it.
    const double window = 2.0 * double(limits.cpuSeconds) + 1.0;
    double deadline = Now() + window;
    clockid_t childClock;
    const bool clockKnown = clock_getcpuclockid(child, &childClock) == 0;
    double childCpu = 0.0;
    int extensions = 0;
    auto computing = [&] {
        timespec t;
        if (!clockKnown || extensions >= 8 || clock_gettime(childClock, &t) != 0)
            return false;
        const double cpu = double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
        const bool progressed = cpu - childCpu >= 0.02 * window;
        childCpu = cpu;
        return progressed;
    };
    // The child's result is at most what its address space holds.
    const size_t most = size_t(limits.memoryMiB) << 20;
    std::string bytes;
    bool hung = false, tooLarge = false;
    for (;;) {
        double left = deadline - Now();
        if (left <= 0 && computing()) {
            ++extensions;
            deadline += window;
            left = deadline - Now();
        }
        if (left <= 0) {
            hung = true;
            break;
        }
        pollfd wait = {pipeEnds[0], POLLIN, 0};
        const int ready = poll(&wait, 1, int(left * 1000) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue; // the deadline is looked at again
        char buffer[65536];
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (bytes.size() + size_t(n) > most) {
            tooLarge = true;
            break;
        }
        bytes.append(buffer, size_t(n));
    }
    close(pipeEnds[0]);
    if (hung || tooLarge)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (hung) {
        *error = "the importer did not finish within " + std::to_string(2 * limits.cpuSeconds + 1) +
                 " s reading " + path + " (a hang; --time-limit sets the limit)";
        return false;
    }
    // A child killed here for a result past the limit ran out of memory, whatever its end.
    if (WIFSIGNALED(status) && !tooLarge) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU || signal == SIGKILL)
            *error = "the importer used up its " + std::to_string(limits.cpuSeconds) +
                     " s of CPU time reading " + path + " (--time-limit sets the limit)";
        else
            *error = "the importer crashed (" + SignalName(signal) + ") reading " + path;
        return false;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (tooLarge || code == 4) {
        *error = "the importer ran out of its " + std::to_string(limits.memoryMiB) +
                 " MiB of memory reading " + path + " (--memory-limit sets the limit)";
        return false;
    }
    ImportResult result;
    if (code != 0 || !FromWire(bytes, &result)) {
        *error = "the importer ended without a result (exit code " + std::to_string(code) +
                 ") reading " + path;
        return false;
    }
    *warnings = std::move(result.warnings);
    if (!result.ok) {
        *error = result.error;
        return false;
    }
    *model = std::move(result.model);
    return true;
}

} // namespace modelconvert
