#include "base/log.h"

#include <platform_path.h>

int Log::OpenLog(const char* name) {
    open(platform::HostPath(name), std::ios::out | std::ios::trunc);
    return is_open() ? 0 : 1;
}

void Log::WriteLog(const char* message) {
    if (message) // Inserting a null text would set the failure flag for good.
        *this << message;
    flush();
}

void Log::CloseLog() {
    if (is_open())
        close();
}
