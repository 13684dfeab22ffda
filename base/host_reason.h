// The host's own reason for a failed open, on standard error beside the log's line, where it
// is one a person can act on (too many open files, no permission) rather than a missing file,
// which the log already says.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

inline void SayHostReason(const char* hostPath, int error) {
    if (error == 0 || error == ENOENT || error == ENOTDIR)
        return;
    std::fprintf(stderr, "%s: %s\n", hostPath ? hostPath : "", std::strerror(error));
    std::fflush(stderr);
}
