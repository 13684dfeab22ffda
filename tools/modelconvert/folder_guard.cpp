#include "folder_guard.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/IOStream.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace modelconvert {

namespace {

std::string Resolved(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return "";
    std::string out = real;
    std::free(real);
    return out;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The library's files, through the guard: a refused file does not exist for it.
class GuardedIoSystem : public Assimp::DefaultIOSystem {
  public:
    explicit GuardedIoSystem(FolderGuard& guard) : guard_(guard) {}

    bool Exists(const char* file) const override {
        return file && guard_.MayRead(file, file) && DefaultIOSystem::Exists(file);
    }

    Assimp::IOStream* Open(const char* file, const char* mode) override {
        if (!file || !mode || mode[0] != 'r' || !guard_.MayRead(file, file))
            return nullptr; // the library only reads; it never writes here
        return DefaultIOSystem::Open(file, mode);
    }

  private:
    FolderGuard& guard_;
};

} // namespace

FolderGuard::FolderGuard(const std::string& input, bool allowOutside)
    : allowOutside_(allowOutside) {
    const size_t slash = input.find_last_of('/');
    folder_ = slash == std::string::npos ? "" : input.substr(0, slash + 1);
    root_ = Resolved(FolderOf(input));
    if (!root_.empty() && root_.back() != '/')
        root_ += '/';
}

std::string FolderGuard::Named(const std::string& path) const {
    if (folder_.empty() || path.compare(0, folder_.size(), folder_) != 0)
        return path;
    size_t start = folder_.size();
    while (start < path.size() && path[start] == '/')
        ++start;
    return path.substr(start);
}

bool FolderGuard::MayRead(const std::string& path, const std::string& given) {
    const std::string name = given == path ? Named(path) : given;
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        // Nothing there: nothing to refuse, but a missing material library is worth a word.
        const size_t slash = name.find_last_of('/');
        const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
        const bool library = base.size() > 4 && (base.compare(base.size() - 4, 4, ".mtl") == 0 ||
                                                 base.compare(base.size() - 4, 4, ".MTL") == 0);
        if (library && std::find(missingLibraries_.begin(), missingLibraries_.end(), base) ==
                           missingLibraries_.end())
            missingLibraries_.push_back(base);
        return false;
    }
    const std::string real = Resolved(path);
    const bool inside =
        !root_.empty() && !real.empty() && (real + "/").compare(0, root_.size(), root_) == 0;
    if (S_ISDIR(status.st_mode))
        return inside || allowOutside_; // a folder is looked at, never read
    if (S_ISREG(status.st_mode) && (inside || allowOutside_))
        return true;
    if (std::find(refused_.begin(), refused_.end(), name) == refused_.end())
        refused_.push_back(name);
    return false;
}

std::unique_ptr<Assimp::IOSystem> FolderGuard::IoSystem() {
    return std::make_unique<GuardedIoSystem>(*this);
}

} // namespace modelconvert
