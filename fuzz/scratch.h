// A private scratch directory per fuzzing process, for the readers that take a file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The directory, created on first use under $TMPDIR (or /tmp) and removed at exit.
const std::string& ScratchDirectory();

// Writes the bytes to `name` inside the scratch directory and returns the file's path.
std::string WriteScratch(const char* name, const uint8_t* data, size_t size);

// Opens the system's log in the scratch directory with its writes dropped, so readers can
// write their lines to nowhere.
void SilenceLog();

} // namespace fuzz
