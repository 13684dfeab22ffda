// The process's window-class registry: RegisterClassA and UnregisterClassA.
#include "win32/win32_internal.h"

#include <strings.h>

#include <memory>
#include <vector>

namespace platform {
namespace win32 {

namespace {

std::vector<std::unique_ptr<WindowClass>>& Classes() {
    static std::vector<std::unique_ptr<WindowClass>> classes;
    return classes;
}

ATOM nextAtom = 0xC000; // Registered class atoms start here on Windows.

} // namespace

WindowClass* LookupClass(const char* name) {
    if (!name)
        return nullptr;
    for (auto& windowClass : Classes())
        if (strcasecmp(windowClass->name.c_str(), name) == 0)
            return windowClass.get();
    return nullptr;
}

} // namespace win32
} // namespace platform

using platform::win32::WindowClass;

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
        !*windowClass->lpszClassName)
        return 0;
    if (platform::win32::LookupClass(windowClass->lpszClassName))
        return 0; // ERROR_CLASS_ALREADY_EXISTS
    auto record = std::make_unique<WindowClass>();
    record->fields = *windowClass;
    record->name = windowClass->lpszClassName;
    record->menuName = windowClass->lpszMenuName ? windowClass->lpszMenuName : "";
    record->fields.lpszClassName = record->name.c_str();
    record->fields.lpszMenuName = windowClass->lpszMenuName ? record->menuName.c_str() : nullptr;
    record->atom = platform::win32::nextAtom++;
    ATOM atom = record->atom;
    platform::win32::Classes().push_back(std::move(record));
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    WindowClass* windowClass = platform::win32::LookupClass(className);
    if (!windowClass || platform::win32::ClassInUse(windowClass->name))
        return FALSE; // ERROR_CLASS_DOES_NOT_EXIST or ERROR_CLASS_HAS_WINDOWS
    auto& classes = platform::win32::Classes();
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (it->get() == windowClass) {
            classes.erase(it);
            break;
        }
    }
    return TRUE;
}
