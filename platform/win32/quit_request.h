// Inside the platform layer only: a request to end the program, as closing its window does.
//
// SIGINT, SIGTERM and SIGHUP, and the loss of the display, each make one. The message pump
// turns it into WM_CLOSE for every window, once; a message box that is open returns as if
// dismissed, and none opens after it.
#pragma once

namespace platform {
namespace win32 {

// Installs the handlers of SIGINT, SIGTERM and SIGHUP. Called once by the process entry.
void InstallQuitSignals();

// Asks the program to end. Async-signal-safe.
void RequestQuit();

// True once an end was asked for.
bool QuitRequested();

// A descriptor that turns readable once an end is asked for, for waits that block.
int QuitWakeDescriptor();

// True while a request has not yet been turned into WM_CLOSE messages; the pump marks it
// delivered once it posted them.
bool QuitAwaitingDelivery();
void MarkQuitDelivered();

// The connection to the display was lost: nothing more can be shown, and SDL must not try
// to close what is gone.
void MarkDisplayLost();
bool DisplayLost();

// A window was destroyed by another client: SDL must not close it either, as it would wait for
// ever for the unmapping of a window the server no longer has.
void MarkWindowVanished();
bool WindowVanished();

// Forgets a request (tests only).
void ResetQuitRequestForTesting();

} // namespace win32
} // namespace platform
