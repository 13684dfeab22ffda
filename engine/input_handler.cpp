// The key bindings of the two game states, applied on each 30 Hz input tick.
#include "engine/engine.h"
#include "render/camera.h"

int Engine::InputHandler() {
    input.Activate();
    if (input.ReadKeyboard() == 1)
        return 0;
    input.ReadMouse();
    return 0;
}
