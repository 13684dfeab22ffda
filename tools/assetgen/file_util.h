// Writing generated files: whole-buffer writes and directory creation.
#pragma once

#include <string>

namespace assetgen {

bool WriteFileBytes(const std::string& path, const std::string& bytes);
// Creates the directory and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);
std::string JoinPath(const std::string& dir, const std::string& name);

} // namespace assetgen
