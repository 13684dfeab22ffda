// Prints the text of the message box whose caption is the argument, one line per non-empty
// static control, as the box shows it. The end-to-end tests run it beside the program under
// Wine, where a box's text is drawn, not published to the X server. Exit code 2: no such box.
#include <windows.h>

#include <cstdio>

namespace {

BOOL CALLBACK PrintStatic(HWND child, LPARAM) {
    char type[64] = {};
    GetClassNameA(child, type, sizeof type);
    if (lstrcmpiA(type, "Static") == 0) {
        char text[2048] = {};
        GetWindowTextA(child, text, sizeof text);
        if (text[0])
            std::printf("%s\n", text);
    }
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_box CAPTION\n");
        return 1;
    }
    // Message boxes are dialogs, of the dialog class "#32770".
    HWND box = FindWindowA("#32770", argv[1]);
    if (!box)
        return 2;
    EnumChildWindows(box, PrintStatic, 0);
    std::fflush(stdout);
    return 0;
}
