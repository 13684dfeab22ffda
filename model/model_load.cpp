#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <platform_file.h>
#include <platform_path.h>

#include "base/host_reason.h"
#include "base/log.h"
#include "model/model.h"
#include "model/model_reader.h"

int Model::Load(IDirect3DDevice8* device, const char* path, float scale) {
    return Load(device, path, scale, DefaultModelTextureLoader(), nullptr);
}

int Model::Load(IDirect3DDevice8* device, const char* path, float scale,
                ModelTextureLoader& textures, ModelReadTrace* trace) {
    if (trace)
        *trace = {kStepOpen, -1, -1, 0, 0, 0, 0, 0};
    char directory[MAX_PATH];
    char file[MAX_PATH];
    if (GetPathAndFile(path, directory, file) != 1) {
        WriteLog("MDL - GetPathAndFile function failed when trying to load model\n");
        return 0;
    }
    // Rather than making the model's directory the current one for the time of the load, the
    // file and every name inside it are resolved against that directory. A path without a
    // separator names a file in the current directory; one whose only separator leads names a
    // file in the root.
    const bool separated = std::strpbrk(path, "/\\") != nullptr;
    const char* base = !separated ? "" : (directory[0] ? directory : "\\");
    return LoadModelFrom(device, base, file, scale, textures, trace);
}

int Model::GetPathAndFile(const char* path, char* directory, char* file) {
    if (!path || !directory || !file || std::strlen(path) >= MAX_PATH) {
        WriteLog("MDL - GetPathAndFile passed a bad parameter.\n");
        return 0;
    }
    std::strcpy(directory, path);
    for (char* c = directory; *c; ++c)
        if (*c == '/')
            *c = '\\';
    char* separator = std::strrchr(directory, '\\');
    if (separator) {
        std::strcpy(file, separator + 1);
        *separator = '\0';
    } else {
        std::strcpy(file, path);
    }
    return 1;
}

int Model::LoadModel(IDirect3DDevice8* device, const char* fileName, float scale) {
    return LoadModelFrom(device, "", fileName, scale, DefaultModelTextureLoader(), nullptr);
}

int Model::LoadModelFrom(IDirect3DDevice8* device, const char* directory, const char* fileName,
                         float scale, ModelTextureLoader& textures, ModelReadTrace* trace) {
    if (!fileName) {
        WriteLog("MDL - NULL file name passed to LoadModel \n");
        return 0;
    }
    char path[MAX_PATH];
    platform::FileBytes text;
    if (!fileName[0] || !ComposeModelPath(directory, fileName, path)) {
        WriteLog("MDL - LoadModel failed to open file\n");
        return 0;
    }
    const std::string hostPath = platform::ResolvePath(path);
    errno = 0;
    const platform::FileStatus status =
        platform::ReadWholeFile(hostPath.c_str(), kMaxModelFileBytes, &text);
    if (status != platform::FileStatus::kOk) {
        if (status == platform::FileStatus::kOpenFailed)
            SayHostReason(hostPath.c_str(), errno);
        WriteLog("MDL - LoadModel failed to open file\n");
        return 0;
    }
    return ReadModelText(*this, text.data(), text.size(), device, directory, scale, textures,
                         trace);
}
