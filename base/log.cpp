#include "base/log.h"

#include <platform_path.h>

int Log::OpenLog(const char* name) {
    const std::string path = platform::HostPath(name);
    if (!lock.Acquire(path.c_str())) {
        setstate(std::ios::failbit); // as a failed open leaves the stream: every write dropped
        return 1;
    }
    // Binary, so that each line ends in "\n" alone on every system (text mode on Windows would
    // write "\r\n").
    open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!is_open()) {
        lock.Release();
        return 1;
    }
    return 0;
}

void Log::WriteLog(const char* message) {
    if (message) // Inserting a null text would set the failure flag for good.
        *this << message;
    flush();
}

void Log::CloseLog() {
    if (is_open())
        close();
    lock.Release();
}
