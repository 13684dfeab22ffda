// The program's entry: start-up in a fixed order, the non-blocking message loop, the end.
#include <windows.h>

#include "base/log.h"
#include "engine/engine.h"

namespace {

const char* const kClassName = "Quorvane";

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        // Posts WM_QUIT, which the loop in Run takes as its signal to end.
        PostQuitMessage(0);
        return 0;
    case WM_PAINT:
        // Marks the window as painted. Without this Windows would keep producing WM_PAINT, the
        // queue would never look empty and RunFrame would not get its turn.
        ValidateRect(window, nullptr);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Runs everything after the engine's construction; the engine is destroyed by the caller on
// every way out.
void Run(Engine& engine, HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(101));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassA(&windowClass))
        return;

    // Opened ahead of the configuration and the engine, whose steps report to it.
    if (logfile.OpenLog("log//logfile.log") != 0) {
        MessageBoxA(nullptr,
                    "Failed to initialize the logfile.  Please make sure that all files are in "
                    "the correct directories.",
                    "Error!", MB_OK);
        return;
    }
    WriteLog("----- Logfile Created -----\n");

    if (engine.ReadConfigurationFile("system//config.cfg") != 0) {
        MessageBoxA(nullptr, "Failed to read in configuration file.", "Error", MB_OK);
        WriteLog("MAIN - engine.ReadConfigurationFile() failed.\n");
        return;
    }
    WriteLog("MAIN - engine.ReadConfigurationFile() successful.\n");

    // The configuration must have been read by now, as it supplies the size. With style WS_SYSMENU
    // and no adjustment, width and height are those of the whole window, so the client area may be
    // smaller.
    HWND window = CreateWindowExA(0, kClassName, kClassName, WS_SYSMENU, 0, 0, engine.d3d.width,
                                  engine.d3d.height, nullptr, nullptr, instance, nullptr);
    if (!window)
        return;
    ShowWindow(window, SW_SHOWDEFAULT);
    UpdateWindow(window);

    if (engine.Initialize(instance, window) != 0) {
        MessageBoxA(nullptr, "Failed to initialize program!", "Error", MB_OK);
        WriteLog("MAIN - engine.Initialize() failed.\n");
        return;
    }
    WriteLog("MAIN - engine.Initialize() successful.\n");

    MSG msg = {};
    for (;;) {
        // A frame runs only when the queue is empty: after each dispatched message the loop looks
        // for another one first.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        // 2 ends the loop and goes through the closing steps below, 1 shows a message and returns
        // at once, and other values carry on with the next turn.
        int result = engine.RunFrame();
        if (result == 2) {
            WriteLog("ENG - Gamestate Set to Quit in main loop.  Quiting program... \n");
            break;
        }
        if (result == 1) {
            MessageBoxA(window,
                        "This program was unable to run.  If this problem persists, contact the "
                        "proper people.",
                        "Critical Error", MB_OK);
            return;
        }
    }

    // After a quit by result 2 the window still exists and is destroyed here; after WM_DESTROY it
    // is already gone and the call merely fails. The class comes second, since it cannot be
    // unregistered while a window of it exists.
    DestroyWindow(window);
    UnregisterClassA(kClassName, instance);
    WriteLog("----- Program Successful -----\n");
    logfile.CloseLog();
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    Engine engine;
    Run(engine, instance);
    return 0;
}
