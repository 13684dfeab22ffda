#include "win32/message_box_text.h"

namespace platform {
namespace win32 {

std::string QuotedBoxText(const char* text) {
    std::string quoted = "\"";
    for (const char* c = text ? text : ""; *c; ++c) {
        switch (*c) {
        case '\\':
            quoted += "\\\\";
            break;
        case '"':
            quoted += "\\\"";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        default:
            quoted += *c;
            break;
        }
    }
    return quoted + "\"";
}

} // namespace win32
} // namespace platform
