// A fresh temporary directory for one test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

// Makes a uniquely named directory on construction and deletes its whole tree on destruction; the
// helpers between resolve names against that path.
class TempDir {
  public:
    TempDir() {
        std::string pattern = testing::TempDir() + "quorvane_app_XXXXXX";
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer; on failure path_
        // stays empty.
        if (mkdtemp(&pattern[0]))
            path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "cannot create a temporary directory";
    }
    ~TempDir() {
        // FTW_DEPTH visits contents before their directory, which must be empty to be removed;
        // FTW_PHYS keeps the walk from following symbolic links.
        if (!path_.empty())
            nftw(path_.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
    }
    // A copy would remove the same directory a second time.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // The file's bytes, or "<missing>" when it does not exist.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        if (!in)
            return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // True for directories as well as files.
    bool Exists(const std::string& name) const { return access(Path(name).c_str(), F_OK) == 0; }

  private:
    // A nonzero result stops the nftw walk.
    static int Remove(const char* path, const struct stat*, int, struct FTW*) {
        return std::remove(path);
    }
    std::string path_;
};

// The number of open file descriptors of this process.
inline int OpenDescriptors() {
    int count = 0;
    // F_GETFD fails on a descriptor that is not open; only 0 to 4095 are probed.
    for (int fd = 0; fd < 4096; ++fd)
        if (fcntl(fd, F_GETFD) != -1)
            ++count;
    return count;
}
