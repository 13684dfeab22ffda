#include "scratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/log.h"

namespace fuzz {

namespace {

std::string scratchDirectory;

void RemoveScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchDirectory, ignored);
}

} // namespace

const std::string& ScratchDirectory() {
    if (scratchDirectory.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvane-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        scratchDirectory = pattern;
        std::atexit(RemoveScratch);
    }
    return scratchDirectory;
}

std::string WriteScratch(const char* name, const uint8_t* data, size_t size) {
    std::string path = ScratchDirectory() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::abort();
    }
    if (size && std::fwrite(data, 1, size, file) != size) {
        std::perror(path.c_str());
        std::abort();
    }
    std::fclose(file);
    return path;
}

void SilenceLog() {
    if (logfile.is_open())
        return;
    // The log opens only on a regular file; its stream is then failed on purpose, so that the
    // readers' lines, millions of them in a fuzzing run, go nowhere.
    const std::string path = ScratchDirectory() + "/logfile.log";
    if (logfile.OpenLog(path.c_str()) != 0) {
        std::fprintf(stderr, "cannot open %s for the log\n", path.c_str());
        std::abort();
    }
    logfile.setstate(std::ios::badbit);
}

} // namespace fuzz
