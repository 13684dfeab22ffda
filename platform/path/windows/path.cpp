// Path mapping on Windows: the system's paths are already Windows paths, and the file system
// ignores case, so both mappings keep the path as written.
#include <platform_path.h>

namespace platform {

std::string HostPath(const char* path) {
    return path ? path : "";
}

std::string ResolvePath(const char* path) {
    return HostPath(path);
}

} // namespace platform
