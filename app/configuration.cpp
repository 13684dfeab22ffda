// The configuration reader: six fixed steps of formatted input from "system//config.cfg".
#include <cstdio>
#include <string>

#include <platform_open_file.h>
#include <platform_path.h>

#include "base/host_reason.h"
#include "base/log.h"
#include "engine/engine.h"

int Engine::ReadConfigurationFile(const char* fileName) {
    // Only a regular file: a FIFO would stall the start-up, a directory reads as garbage.
    const std::string hostPath = platform::HostPath(fileName);
    errno = 0;
    FILE* file = platform::OpenRegularFile(hostPath.c_str(), "r");
    if (!file) {
        SayHostReason(hostPath.c_str(), errno);
        return 1;
    }
    WriteLog("ENG - Configuration file succesfully opened\n");

    // The header counts as read only when the whole text up to "file" matched.
    int headerEnd = -1;
    std::fscanf(file, " //Configuration file%n ", &headerEnd);
    if (headerEnd < 0) {
        WriteLog("ENG - Failed to verify startup file type\n");
        std::fclose(file);
        return 1;
    }
    WriteLog("ENG - Configuration file is of correct type\n");

    int windowed = 0;
    if (std::fscanf(file, "windowed %d ", &windowed) != 1) {
        WriteLog("ENG - Failed to load windowed mode variable\n");
        std::fclose(file);
        return 1;
    }
    d3d.windowed = static_cast<unsigned char>(windowed & 0xFF);
    logfile << "ENG - Windowed mode read: " << static_cast<unsigned>(d3d.windowed) << "\n";

    if (std::fscanf(file, "resolution %d %d ", &d3d.width, &d3d.height) != 2) {
        WriteLog("ENG - Failed to load screen width from file\n");
        std::fclose(file);
        return 1;
    }
    logfile << "ENG - Resolution set to " << d3d.width << "x" << d3d.height << "\n";

    if (std::fscanf(file, "colordepth %d ", &d3d.colorDepth) != 1) {
        WriteLog("ENG - Failed to load color depth\n");
        std::fclose(file);
        return 1;
    }
    logfile << "ENG - Color depth read in as: " << d3d.colorDepth << "\n";

    if (std::fscanf(file, "multisample %d ", &d3d.multisample) != 1) {
        WriteLog("ENG - Failed to read in multisampling level.\n");
        std::fclose(file);
        return 1;
    }
    logfile << "ENG - Multisample level read in as " << d3d.multisample << "\n";

    if (std::fscanf(file, "showfps %d ", &ShowFPS) != 1) {
        WriteLog("ENG - Unable to load showFPS\n");
        std::fclose(file);
        return 1;
    }
    logfile << "ENG - ShowFPS set to " << ShowFPS << "\n";

    std::fclose(file);
    WriteLog("ENG - Configuration file closed\n");
    return 0;
}
