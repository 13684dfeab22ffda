#include "folder_guard.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/IOStream.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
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

// The names below the folder in `below`, with "." and empty names dropped and each ".." taking
// off the name before it; false when a ".." would climb out of the folder. No name is a link
// (the walk refuses those), so this is where the names lead.
bool Components(const std::string& below, std::vector<std::string>* parts) {
    size_t start = 0;
    while (start <= below.size()) {
        size_t end = below.find('/', start);
        if (end == std::string::npos)
            end = below.size();
        const std::string part = below.substr(start, end - start);
        if (part == "..") {
            if (parts->empty())
                return false;
            parts->pop_back();
        } else if (!part.empty() && part != ".") {
            parts->push_back(part);
        }
        start = end + 1;
    }
    return true;
}

// A file the import library reads, through a descriptor the guard opened. Each read says where
// it reads from, so that a descriptor shared with another stream keeps its own place.
class DescriptorStream : public Assimp::IOStream {
  public:
    explicit DescriptorStream(int fd) : fd_(fd) {}
    ~DescriptorStream() override { close(fd_); }

    size_t Read(void* buffer, size_t size, size_t count) override {
        if (size == 0 || count == 0 || count > SIZE_MAX / size)
            return 0;
        const size_t want = size * count;
        size_t got = 0;
        while (got < want) {
            const ssize_t n =
                pread(fd_, static_cast<char*>(buffer) + got, want - got, off_t(at_ + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += size_t(n);
        }
        at_ += got;
        return got / size;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        const size_t base = origin == aiOrigin_SET ? 0 : origin == aiOrigin_CUR ? at_ : FileSize();
        if (offset > size_t(INT64_MAX) - base)
            return aiReturn_FAILURE;
        at_ = base + offset;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return at_; }
    size_t FileSize() const override {
        struct stat status;
        return fstat(fd_, &status) == 0 && status.st_size > 0 ? size_t(status.st_size) : 0;
    }
    void Flush() override {}

  private:
    int fd_;
    size_t at_ = 0;
};

// The library's files, through the guard: a refused file does not exist for it, and what it
// reads comes from the descriptor the guard opened.
class GuardedIoSystem : public Assimp::DefaultIOSystem {
  public:
    explicit GuardedIoSystem(FolderGuard& guard) : guard_(guard) {}

    bool Exists(const char* file) const override { return file && guard_.Exists(file, file); }

    Assimp::IOStream* Open(const char* file, const char* mode) override {
        if (!file || !mode || mode[0] != 'r' || mode[1] == '+')
            return nullptr; // the library only reads; it never writes here
        const int fd = guard_.Open(file, file);
        return fd < 0 ? nullptr : new DescriptorStream(fd);
    }

    bool CreateDirectory(const std::string&) override { return false; }
    bool ChangeDirectory(const std::string&) override { return false; }
    bool DeleteFile(const std::string&) override { return false; }

  private:
    FolderGuard& guard_;
};

} // namespace

FolderGuard::FolderGuard(const std::string& input, bool allowOutside, int modelFd)
    : allowOutside_(allowOutside) {
    const size_t slash = input.find_last_of('/');
    folder_ = slash == std::string::npos ? "" : input.substr(0, slash + 1);
    model_ = slash == std::string::npos ? input : input.substr(slash + 1);
    root_ = Resolved(FolderOf(input));
    if (!root_.empty() && root_.back() != '/')
        root_ += '/';
    // The folder's own path is the user's choice: links on the way to it are theirs.
    folderFd_ = open(FolderOf(input).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (modelFd >= 0)
        modelFd_ = fcntl(modelFd, F_DUPFD_CLOEXEC, 0);
}

FolderGuard::~FolderGuard() {
    if (folderFd_ >= 0)
        close(folderFd_);
    if (modelFd_ >= 0)
        close(modelFd_);
}

std::string FolderGuard::Named(const std::string& path) const {
    if (folder_.empty() || path.compare(0, folder_.size(), folder_) != 0)
        return path;
    size_t start = folder_.size();
    while (start < path.size() && path[start] == '/')
        ++start;
    return path.substr(start);
}

int FolderGuard::Refuse(const std::string& name) {
    lastRefused_ = true;
    if (std::find(refused_.begin(), refused_.end(), name) == refused_.end())
        refused_.push_back(name);
    return -1;
}

// Nothing there: nothing to refuse, but a missing material library is worth a word.
int FolderGuard::Missing(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const bool library = base.size() > 4 && (base.compare(base.size() - 4, 4, ".mtl") == 0 ||
                                             base.compare(base.size() - 4, 4, ".MTL") == 0);
    if (library && std::find(missingLibraries_.begin(), missingLibraries_.end(), base) ==
                       missingLibraries_.end())
        missingLibraries_.push_back(base);
    return -1;
}

int FolderGuard::Walk(const std::string& path, const std::string& name, bool folderToo) {
    struct stat status;
    lastRefused_ = false;
    if (path.empty())
        return Missing(name);
    if (modelFd_ >= 0 && path == folder_ + model_)
        return fcntl(modelFd_, F_DUPFD_CLOEXEC, 0); // the model, as named, whatever is allowed
    if (allowOutside_) {
        // The person converting chose to read anything: the name is opened as it stands.
        if (stat(path.c_str(), &status) != 0)
            return Missing(name);
        if (S_ISDIR(status.st_mode))
            return folderToo ? open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        if (!S_ISREG(status.st_mode))
            return Refuse(name);
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
            close(fd);
            return Refuse(name);
        }
        return fd;
    }
    // The part of the name below the folder, when it starts there at all.
    std::string below;
    bool beneath = true;
    if (!folder_.empty() && path.compare(0, folder_.size(), folder_) == 0)
        below = path.substr(folder_.size());
    else if (folder_.empty() && path[0] != '/')
        below = path;
    else if (!root_.empty() && (path + "/").compare(0, root_.size(), root_) == 0)
        below = path.size() > root_.size() ? path.substr(root_.size()) : "";
    else
        beneath = false;
    std::vector<std::string> parts;
    if (!beneath || !Components(below, &parts))
        return lstat(path.c_str(), &status) == 0 ? Refuse(name) : Missing(name);
    if (parts.empty())
        return folderToo && folderFd_ >= 0 ? fcntl(folderFd_, F_DUPFD_CLOEXEC, 0) : -1;
    if (modelFd_ >= 0 && parts.size() == 1 && parts[0] == model_)
        return fcntl(modelFd_, F_DUPFD_CLOEXEC, 0);
    if (folderFd_ < 0)
        return Missing(name);
    // Down from the folder one name at a time: each is looked at without following it, opened
    // without following it, and what was opened is looked at again, since the name may have
    // been swapped in between. Only a descriptor ever leads on, never a name.
    int at = folderFd_;
    const auto leave = [&](int result) {
        if (at != folderFd_)
            close(at);
        at = folderFd_;
        return result;
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        const char* part = parts[i].c_str();
        const bool last = i + 1 == parts.size();
        if (fstatat(at, part, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return leave(Missing(name));
        if (S_ISLNK(status.st_mode))
            return leave(Refuse(name));
        const bool folder = S_ISDIR(status.st_mode);
        if (!last && !folder)
            return leave(Missing(name));
        if (last && folder && !folderToo)
            return leave(-1); // a folder is looked at, never read
        if (!folder && !S_ISREG(status.st_mode))
            return leave(Refuse(name)); // a FIFO or a device is never opened at all
        const int flags = folder ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK | O_NOCTTY;
        const int next = openat(at, part, flags | O_NOFOLLOW | O_CLOEXEC);
        const int saved = errno;
        leave(0);
        if (next < 0)
            return saved == ELOOP || saved == ENOTDIR ? Refuse(name) : Missing(name);
        // What was opened is what was looked at, or something swapped in since: refused.
        struct stat opened;
        if (fstat(next, &opened) != 0 || (opened.st_mode & S_IFMT) != (status.st_mode & S_IFMT)) {
            close(next);
            return Refuse(name);
        }
        at = next;
    }
    return at;
}

int FolderGuard::Open(const std::string& path, const std::string& name, bool* refused) {
    const int fd = Walk(path, name == path ? Named(path) : name, false);
    if (refused)
        *refused = lastRefused_;
    return fd;
}

bool FolderGuard::Exists(const std::string& path, const std::string& name) {
    const int fd = Walk(path, name == path ? Named(path) : name, true);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

std::unique_ptr<Assimp::IOSystem> FolderGuard::IoSystem() {
    return std::make_unique<GuardedIoSystem>(*this);
}

platform::FileStatus ReadDescriptor(int fd, size_t maxBytes, std::string* bytes) {
    bytes->clear();
    struct stat status;
    if (fstat(fd, &status) != 0)
        return platform::FileStatus::kReadFailed;
    if (!S_ISREG(status.st_mode))
        return platform::FileStatus::kNotRegular;
    if (status.st_size < 0 || uint64_t(status.st_size) > maxBytes)
        return platform::FileStatus::kTooLarge;
    try {
        // One byte more than the file held when looked at tells whether it has grown since.
        bytes->resize(size_t(status.st_size) + 1);
        size_t got = 0;
        for (;;) {
            if (got == bytes->size()) {
                if (got > maxBytes) {
                    bytes->clear();
                    return platform::FileStatus::kTooLarge;
                }
                bytes->resize(std::min(maxBytes + 1, got + got / 2 + 4096));
            }
            const ssize_t n = pread(fd, &(*bytes)[got], bytes->size() - got, off_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                bytes->clear();
                return platform::FileStatus::kReadFailed;
            }
            if (n == 0)
                break;
            got += size_t(n);
        }
        bytes->resize(got);
    } catch (const std::bad_alloc&) {
        bytes->clear();
        return platform::FileStatus::kOutOfMemory;
    }
    return platform::FileStatus::kOk;
}

} // namespace modelconvert
