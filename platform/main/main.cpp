// The process entry of the program: hands over to WinMain with the program's instance.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <windows.h>

int main(int, char**) {
    const int result =
        WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
    // Gives back what SDL holds (a changed display mode above all) before the process ends.
    SDL_Quit();
    return result;
}
