// Inside the platform layer only: how a message box is echoed to standard error, the same on
// every host, so that a reader of the stream (the end-to-end harness) can take it apart again.
#pragma once

#include <string>

namespace platform {
namespace win32 {

// `text` on one line, quoted, with '\\', '"' and line ends escaped; null reads as empty.
std::string QuotedBoxText(const char* text);

} // namespace win32
} // namespace platform
