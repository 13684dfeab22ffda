// How many of the processors this process may run on are free for it, measured as it runs: the
// processors of its affinity mask, less what the rest of the machine keeps busy on them (their
// busy time in /proc/stat over the last interval, less the process's own). The flush plan splits
// a frame for the software rasteriser's threads only where they find cores to run on: on a
// machine with none to spare, each part costs context switches and gains nothing.
#pragma once

#include <sched.h>

#include <cstddef>
#include <cstdint>

namespace platform {
namespace d3d8_gl {

// Busy and total time of the processors in `allowed`, summed from the text of /proc/stat (its
// "cpuN" lines, in clock ticks; idle and waiting for I/O count as not busy). False when no line
// of an allowed processor was found.
bool ReadCpuTimes(const char* text, size_t length, const cpu_set_t& allowed, uint64_t& busy,
                  uint64_t& total);

// Processors free for the process over an interval: `allowed` processors, of which a share
// busy/total was busy, `own` of that being the process's own (in processors: its CPU time over
// the interval's wall time). Never below 0.
double SpareOf(int allowed, uint64_t busy, uint64_t total, double own);

class SpareCores {
  public:
    SpareCores();
    // Measures again when at least kInterval seconds have passed since the last measure; true
    // when it did. Reads one file; allocates nothing.
    bool Update();
    // The last measure; until the first, every allowed processor.
    double Spare() const { return spare_; }
    int Allowed() const { return allowed_; }

    static constexpr double kInterval = 0.5;

  private:
    bool Read(uint64_t& busy, uint64_t& total);

    cpu_set_t mask_;
    int allowed_ = 1;
    double spare_ = 1;
    uint64_t busy_ = 0, total_ = 0;
    double wall_ = 0, own_ = 0; // seconds, at the last measure
    bool valid_ = false;
    char text_[16384];
};

} // namespace d3d8_gl
} // namespace platform
