// The one folder a conversion may read from: the input's folder and its subfolders. Every
// file the converter or its import library reads is opened by walking down from a descriptor
// of that folder, one name at a time, never following a link and never climbing out by "..",
// and is read through the descriptor that walk gives: no name is looked up twice, so nothing
// swapped into the folder while the converter runs can lead it outside. A file that lies
// outside ("..", an absolute name, "%2e%2e" already decoded by the caller), is reached through
// a link, or is not a regular file, is refused, unless the person converting asked for
// --allow-outside. Refused names are kept so that the converter can report each by the name
// the model gives it.
#pragma once

#include <assimp/IOSystem.hpp>
#include <platform_file.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace modelconvert {

class FolderGuard {
  public:
    // `input` is the model file named on the command line. `modelFd`, when not -1, is a
    // descriptor already open on it (the guard keeps a duplicate of it): the model is then
    // read from that descriptor, so what was checked before the import is what is imported.
    FolderGuard(const std::string& input, bool allowOutside, int modelFd = -1);
    ~FolderGuard();
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

    // A descriptor open for reading on `path` (relative to the working directory, or
    // absolute), which the caller closes, or -1: it is a regular file inside the folder,
    // reached without a link, or outside is allowed. A refusal is noted under `name` (the
    // model's own spelling) unless nothing is there at all; `*refused` tells the two apart.
    int Open(const std::string& path, const std::string& name, bool* refused = nullptr);
    // True when `path` is a regular file or a folder that Open would not refuse.
    bool Exists(const std::string& path, const std::string& name);

    // The names refused so far, in order, each once, as the model spells them (the path with
    // the model's folder taken off its front).
    const std::vector<std::string>& refused() const { return refused_; }
    // The material libraries (".mtl") asked for and not there, each once, in order.
    const std::vector<std::string>& missingLibraries() const { return missingLibraries_; }

    // An I/O system for the import library that opens only what Open allows and reads through
    // the descriptors it gives; it keeps a reference to this guard.
    std::unique_ptr<Assimp::IOSystem> IoSystem();

  private:
    std::string Named(const std::string& path) const;
    int Walk(const std::string& path, const std::string& name, bool folderToo);
    int Refuse(const std::string& name);
    int Missing(const std::string& name);

    std::string folder_; // as given, with a '/' at its end ("" for the working directory)
    std::string root_;   // the folder, resolved, with a '/' at its end; "" when it cannot be
    std::string model_;  // the model's own name in the folder
    int folderFd_ = -1;  // the folder, open; -1 when it cannot be
    int modelFd_ = -1;
    bool allowOutside_;
    bool lastRefused_ = false; // the last walk ended in a refusal
    std::vector<std::string> refused_;
    std::vector<std::string> missingLibraries_;
};

// Reads the whole of the regular file open at `fd` (at most `maxBytes` bytes) into `*bytes`,
// from its start, whatever the descriptor's position; on any status but kOk, `*bytes` is empty.
platform::FileStatus ReadDescriptor(int fd, size_t maxBytes, std::string* bytes);

} // namespace modelconvert
