// Path mapping: Windows-style separators to the host's, with a case-insensitive fallback.
#include <platform_path.h>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The entry of `directory` whose name equals `name` without regard to case, or "".
std::string FindIgnoringCase(const std::string& directory, const std::string& name) {
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir)
        return std::string();
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

namespace platform {

std::string HostPath(const char* path) {
    std::string mapped = path ? path : "";
    for (char& c : mapped)
        if (c == '\\')
            c = '/';
    return mapped;
}

std::string ResolvePath(const char* path) {
    const std::string mapped = HostPath(path);
    if (mapped.empty() || Exists(mapped))
        return mapped;

    // Walk the components, keeping each one that exists as written and otherwise taking the
    // entry that matches it without regard to case.
    std::string resolved;
    size_t start = 0;
    if (mapped[0] == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= mapped.size()) {
        size_t end = mapped.find('/', start);
        if (end == std::string::npos)
            end = mapped.size();
        std::string component = mapped.substr(start, end - start);
        if (!component.empty()) {
            std::string candidate = resolved + component;
            if (!Exists(candidate)) {
                std::string match = FindIgnoringCase(resolved, component);
                if (match.empty())
                    return mapped;
                candidate = resolved + match;
            }
            resolved = candidate;
            if (end < mapped.size())
                resolved += '/';
        }
        start = end + 1;
    }
    return resolved;
}

} // namespace platform
