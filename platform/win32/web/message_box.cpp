// Modal message boxes as a dialog in the page, echoed to standard error as on Linux.
//
// The page's showBox (index.html) opens a modal <dialog> over the canvas; the program waits,
// giving the page its turns, until the dialog is answered, which keeps it from taking input
// meanwhile as the box's owner would not.
#include "win32/message_box_text.h"
#include "win32/quit_request.h"
#include "win32/win32_internal.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

namespace {

// Opens the page's dialog; false when the page has none to open.
bool OpenBox(const char* caption, const char* text, bool error) {
    return EM_ASM_INT(
               {
                   if (!Module.showBox)
                       return 0;
                   Module.showBox(UTF8ToString($0), UTF8ToString($1), !!$2);
                   return 1;
               },
               caption, text, error ? 1 : 0) != 0;
}

bool BoxOpen() {
    return EM_ASM_INT({ return Module.boxOpen && Module.boxOpen() ? 1 : 0; }) != 0;
}

} // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    const char* shownCaption = caption ? caption : "Error";
    const char* shownText = text ? text : "";
    std::fprintf(stderr, "MessageBoxA caption=%s text=%s\n",
                 platform::win32::QuotedBoxText(shownCaption).c_str(),
                 platform::win32::QuotedBoxText(shownText).c_str());
    std::fflush(stderr);
    // Once the end is asked for, no box holds the program up.
    if (platform::win32::QuitRequested())
        return IDOK;
    if (!OpenBox(shownCaption, shownText, (type & MB_ICONERROR) != 0)) {
        std::fprintf(stderr, "MessageBoxA: the box cannot be shown (no dialog in the page); "
                             "answered OK\n");
        std::fflush(stderr);
        return IDOK;
    }
    while (BoxOpen() && !platform::win32::QuitRequested())
        emscripten_sleep(20);
    return IDOK;
}
