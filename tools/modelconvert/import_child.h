// The import library, run in a child process under limits: it has crashed, hung and grown
// without bound on small damaged files, and none of that may take the converter down or write
// anything. The child imports the scene (ImportScene) under an address-space and a CPU-time
// limit and hands the converted model back through a pipe; the parent keeps a wall-clock
// watchdog, and turns a crash, a limit or a hang into one line.
#pragma once

#include <string>
#include <vector>

#include "converted_model.h"
#include "scene_import.h"

namespace modelconvert {

struct ImportLimits {
    unsigned long memoryMiB = 2048; // address space of the child
    unsigned long cpuSeconds = 60;  // CPU time of the child; the watchdog waits twice as long
};

// As ImportScene, in a child process. `error` is one line for any way the child ends but a
// finished import.
bool ImportSceneGuarded(const std::string& path, const ImportOptions& options,
                        const ImportLimits& limits, OutModel* model,
                        std::vector<std::string>* warnings, std::string* error);

} // namespace modelconvert
