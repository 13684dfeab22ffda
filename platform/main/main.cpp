// The process entry of the program: hands over to WinMain with the program's instance.
#include <windows.h>

int main(int, char**) {
    return WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
}
