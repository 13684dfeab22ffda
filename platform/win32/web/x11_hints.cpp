// In the browser there is no X server: no window-manager hints, no Xlib handlers to replace.
#include "win32/x11_hints.h"

namespace platform {
namespace win32 {

void SetDecorationHints(SDL_Window*, DWORD) {}
void InstallXErrorHandler(SDL_Window*) {}
bool IsDestructionOf(const SDL_SysWMmsg*, SDL_Window*) {
    return false;
}
void EnableWindowSystemEvents() {}
void PrepareXErrorHandlers() {}
bool IsVanishedResourceError(int) {
    return false;
}

} // namespace win32
} // namespace platform
