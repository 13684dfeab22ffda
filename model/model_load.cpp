#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <platform_path.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "base/log.h"
#include "model/model.h"
#include "model/model_reader.h"

namespace {

// The whole file in one heap block; false when it cannot be read.
bool ReadWholeFile(FILE* file, char** text, size_t* size) {
    size_t capacity = 1 << 16;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length > 0)
            capacity = size_t(length) + 1;
        std::rewind(file);
    }
    char* data = static_cast<char*>(std::malloc(capacity));
    size_t used = 0;
    while (data) {
        used += std::fread(data + used, 1, capacity - used, file);
        if (used < capacity)
            break;
        char* grown = static_cast<char*>(std::realloc(data, capacity * 2));
        if (!grown) {
            std::free(data);
            data = nullptr;
            break;
        }
        data = grown;
        capacity *= 2;
    }
    if (!data || std::ferror(file)) {
        std::free(data);
        return false;
    }
    *text = data;
    *size = used;
    return true;
}

// A regular file's text, mapped from the page cache: unlike a copy into fresh memory, it costs
// neither a pass over the text nor a page fault for every page of the copy. Other files, and
// systems that cannot map them, are read into a heap block instead.
class FileText {
  public:
    FileText() = default;
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;
    ~FileText() {
        if (mapped)
            munmap(const_cast<char*>(text), size);
        else
            std::free(const_cast<char*>(text));
    }

    bool Read(FILE* file) {
        struct stat status;
        if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            void* view = mmap(nullptr, size_t(status.st_size), PROT_READ,
                              MAP_PRIVATE | MAP_POPULATE, fileno(file), 0);
            if (view != MAP_FAILED) {
                text = static_cast<const char*>(view);
                size = size_t(status.st_size);
                mapped = true;
                return true;
            }
        }
        char* data = nullptr;
        if (!ReadWholeFile(file, &data, &size))
            return false;
        text = data;
        return true;
    }

    const char* text = nullptr;
    size_t size = 0;

  private:
    bool mapped = false;
};

} // namespace

int Model::Load(IDirect3DDevice8* device, const char* path, float scale) {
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
    return LoadModelFrom(device, base, file, scale);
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
    return LoadModelFrom(device, "", fileName, scale);
}

int Model::LoadModelFrom(IDirect3DDevice8* device, const char* directory, const char* fileName,
                         float scale) {
    if (!fileName) {
        WriteLog("MDL - NULL file name passed to LoadModel \n");
        return 0;
    }
    char path[MAX_PATH];
    FILE* file = nullptr;
    if (fileName[0] && ComposeModelPath(directory, fileName, path))
        file = std::fopen(platform::ResolvePath(path).c_str(), "r");
    FileText text;
    const bool read = file && text.Read(file);
    if (file)
        std::fclose(file);
    if (!read) {
        WriteLog("MDL - LoadModel failed to open file\n");
        return 0;
    }
    return ReadModelText(*this, text.text, text.size, device, directory, scale,
                         DefaultModelTextureLoader());
}
