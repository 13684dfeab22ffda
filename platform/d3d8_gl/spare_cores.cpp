#include "d3d8_gl/spare_cores.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform {
namespace d3d8_gl {

namespace {

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

} // namespace

bool ReadCpuTimes(const char* text, size_t length, const cpu_set_t& allowed, uint64_t& busy,
                  uint64_t& total) {
    busy = total = 0;
    bool found = false;
    const char* end = text + length;
    for (const char* line = text; line < end;) {
        const char* next = std::find(line, end, '\n');
        if (next == end)
            break; // a line cut off by the buffer
        // Only "cpuN ..." lines; the summary "cpu ..." line and the rest are skipped.
        if (next - line > 4 && line[0] == 'c' && line[1] == 'p' && line[2] == 'u' &&
            std::isdigit(static_cast<unsigned char>(line[3]))) {
            char* at = nullptr;
            const long cpu = std::strtol(line + 3, &at, 10);
            if (cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(static_cast<int>(cpu), &allowed)) {
                // user nice system idle iowait irq softirq steal
                uint64_t fields[8] = {};
                for (uint64_t& field : fields) {
                    char* after = nullptr;
                    field = std::strtoull(at, &after, 10);
                    if (after == at || after > next)
                        break;
                    at = after;
                }
                uint64_t sum = 0;
                for (uint64_t field : fields)
                    sum += field;
                total += sum;
                busy += sum - fields[3] - fields[4];
                found = true;
            }
        }
        line = next + 1;
    }
    return found;
}

double SpareOf(int allowed, uint64_t busy, uint64_t total, double own) {
    if (total == 0)
        return allowed;
    const double busyCores =
        static_cast<double>(allowed) * static_cast<double>(busy) / static_cast<double>(total);
    const double others = std::max(0.0, busyCores - own);
    return std::max(0.0, static_cast<double>(allowed) - others);
}

SpareCores::SpareCores() {
    CPU_ZERO(&mask_);
    if (sched_getaffinity(0, sizeof(mask_), &mask_) == 0)
        allowed_ = std::max(1, CPU_COUNT(&mask_));
    else
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            CPU_SET(cpu, &mask_);
    spare_ = allowed_;
    wall_ = Seconds(CLOCK_MONOTONIC);
    own_ = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    valid_ = Read(busy_, total_);
}

bool SpareCores::Read(uint64_t& busy, uint64_t& total) {
    const int file = open("/proc/stat", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    size_t length = 0;
    ssize_t got = 0;
    while (length < sizeof(text_) && (got = read(file, text_ + length, sizeof(text_) - length)) > 0)
        length += static_cast<size_t>(got);
    close(file);
    return ReadCpuTimes(text_, length, mask_, busy, total);
}

bool SpareCores::Update() {
    const double wall = Seconds(CLOCK_MONOTONIC);
    if (wall - wall_ < kInterval)
        return false;
    const double own = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    uint64_t busy = 0, total = 0;
    const bool valid = Read(busy, total);
    if (valid && valid_ && total > total_)
        spare_ = SpareOf(allowed_, busy - busy_, total - total_, (own - own_) / (wall - wall_));
    busy_ = busy;
    total_ = total;
    wall_ = wall;
    own_ = own;
    valid_ = valid;
    return true;
}

} // namespace d3d8_gl
} // namespace platform
