#include "base/log.h"

#include <cstdio>

#include <platform_path.h>

bool LogBuffer::Open(const char* hostPath) {
    Close();
    failed = false;
    // Truncation waits for the lock and the checks, so a refused file is left as it was.
    if (!file.Acquire(hostPath) || !file.Truncate()) {
        file.Release();
        return false;
    }
    setp(bytes, bytes + sizeof bytes);
    return true;
}

void LogBuffer::Close() {
    if (!file.held())
        return;
    Drain();
    setp(nullptr, nullptr);
    file.Release();
}

void LogBuffer::Drain() {
    const size_t size = static_cast<size_t>(pptr() - pbase());
    setp(bytes, bytes + sizeof bytes);
    if (size == 0 || failed)
        return;
    if (!file.Write(bytes, size)) {
        failed = true;
        std::fprintf(stderr, "log: %s\n", file.error());
        std::fflush(stderr);
    }
}

LogBuffer::int_type LogBuffer::overflow(int_type c) {
    if (!file.held())
        return traits_type::eof();
    Drain();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int LogBuffer::sync() {
    if (!file.held())
        return -1;
    Drain();
    return 0;
}

int Log::OpenLog(const char* name) {
    const std::string path = platform::HostPath(name);
    if (!buffer.Open(path.c_str())) {
        // As a failed open leaves a stream: every write dropped.
        setstate(std::ios::failbit);
        std::fprintf(stderr, "log: %s: %s\n", path.c_str(), buffer.Error());
        std::fflush(stderr);
        return 1;
    }
    clear();
    return 0;
}

void Log::WriteLog(const char* message) {
    if (message) // Inserting a null text would set the failure flag for good.
        *this << message;
    flush();
}

void Log::CloseLog() {
    if (!buffer.IsOpen())
        return;
    flush();
    buffer.Close();
    setstate(std::ios::badbit); // writes after the close are dropped
}
