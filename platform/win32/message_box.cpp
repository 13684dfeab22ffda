// Modal message boxes through SDL's message box, echoed to standard error.
#include "win32/sdl_window.h"
#include "win32/win32_internal.h"

#include <cstdio>
#include <string>

namespace {

// Caption and text on one line, quoted, with '\\', '"' and line ends escaped, so a reader of
// the stream (the end-to-end harness) can take the box apart again.
std::string Quoted(const char* text) {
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

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const char* shownCaption = caption ? caption : "Error";
    const char* shownText = text ? text : "";
    std::fprintf(stderr, "MessageBoxA caption=%s text=%s\n", Quoted(shownCaption).c_str(),
                 Quoted(shownText).c_str());
    std::fflush(stderr);

    Uint32 flags = (type & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // Returns when the box is dismissed; SDL keeps the owner from taking input meanwhile.
    if (SDL_ShowSimpleMessageBox(flags, shownCaption, shownText, platform::SdlWindowOf(owner)) !=
        0) {
        std::fprintf(stderr, "MessageBoxA: the box cannot be shown (%s); answered OK\n",
                     SDL_GetError());
        std::fflush(stderr);
    }
    return IDOK;
}
