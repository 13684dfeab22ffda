// Path mapping of the platform layer.
//
// The system writes paths as Windows programs do: "data\\objects\\qvn\\qvn.txt" with '\\'
// separators, "log//logfile.log" with doubled slashes. Every file the system opens goes through
// HostPath, which turns such a path into one the host understands ('\\' becomes '/').
// ResolvePath also finds a file whose name differs in case from the one written, directory by
// directory, because models and textures made on Windows rarely agree on case.
#pragma once

#include <string>

namespace platform {

// '\\' becomes '/'; nothing else changes.
std::string HostPath(const char* path);

// HostPath, then, when that names nothing that exists, a case-insensitive look-up of each
// component in turn. Returns the mapped path unchanged when no match is found.
std::string ResolvePath(const char* path);

} // namespace platform
