/*
 * Writes a whole buffer to disk, creates folders and joins path parts, reporting failure through
 * the return value.
 */
#include "file_util.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace assetgen {

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes what is still buffered, so a full disk may show only here. fclose stands
    // first so that it runs after a short write too.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

bool MakeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') {
        return dir + name;
    }
    return dir + "/" + name;
}

} // namespace assetgen
