// The one folder a conversion may read from: the input's folder and its subfolders. Every
// file the converter or its import library would open is resolved first (through every link,
// "..", "%2e%2e" already decoded by the caller) and refused when it lies outside, or is not a
// regular file, unless the person converting asked for --allow-outside. Refused names are kept
// so that the converter can report each by the name the model gives it.
#pragma once

#include <assimp/IOSystem.hpp>

#include <memory>
#include <string>
#include <vector>

namespace modelconvert {

class FolderGuard {
  public:
    // `input` is the model file named on the command line.
    FolderGuard(const std::string& input, bool allowOutside);

    // True when `path` (relative to the working directory, or absolute) may be read: it
    // resolves to a regular file inside the folder, or outside is allowed. A refusal is noted
    // under `name` (the model's own spelling) unless the file does not exist at all.
    bool MayRead(const std::string& path, const std::string& name);

    // The names refused so far, in order, each once, as the model spells them (the path with
    // the model's folder taken off its front).
    const std::vector<std::string>& refused() const { return refused_; }
    // The material libraries (".mtl") asked for and not there, each once, in order.
    const std::vector<std::string>& missingLibraries() const { return missingLibraries_; }

    // An I/O system for the import library that opens only what MayRead allows; it keeps a
    // reference to this guard.
    std::unique_ptr<Assimp::IOSystem> IoSystem();

  private:
    std::string Named(const std::string& path) const;

    std::string folder_; // as given, with a '/' at its end ("" for the working directory)
    std::string root_;   // the folder, resolved, with a '/' at its end; "" when it cannot be
    bool allowOutside_;
    std::vector<std::string> refused_;
    std::vector<std::string> missingLibraries_;
};

} // namespace modelconvert
