// The configuration reader on arbitrary file contents: it must return 0 or 1 and touch
// nothing beyond the settings it fills.
#include <cstdio>
#include <cstdlib>

#include "engine/engine.h"
#include "scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratch("config.cfg", data, size);
    Engine engine;
    const int result = engine.ReadConfigurationFile(path.c_str());
    if (result != 0 && result != 1) {
        std::fprintf(stderr, "ReadConfigurationFile returned %d\n", result);
        std::abort();
    }
    if (result == 0 && engine.d3d.device != nullptr) {
        std::fputs("the configuration reader created a device\n", stderr);
        std::abort();
    }
    return 0;
}
