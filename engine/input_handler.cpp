// The key bindings of the two game states, applied on each 30 Hz input tick.
//
// Keys act on every tick on which they are down, with one exception: a key that switched the
// game state acts again only once it has been released. A press lasts several ticks, so
// without it the Escape that leaves the scene would also quit from the title screen.
#include "engine/engine.h"
#include "render/camera.h"

namespace {

// Velocity impulses in world units per second, in the camera's frame: x right, z forward.
struct MoveBinding {
    int key;
    float x;
    float z;
};

// Each key acts on its own, so a key and its alternative held together push twice.
const MoveBinding kMoveBindings[] = {
    {DIK_LEFT, -2.0f, 0.0f}, {DIK_A, -2.0f, 0.0f}, {DIK_RIGHT, 2.0f, 0.0f}, {DIK_D, 2.0f, 0.0f},
    {DIK_UP, 0.0f, 2.0f},    {DIK_W, 0.0f, 2.0f},  {DIK_DOWN, 0.0f, -2.0f}, {DIK_S, 0.0f, -2.0f},
};

} // namespace

int Engine::InputHandler() {
    input.Activate();
    if (input.ReadKeyboard() == 1)
        return 0;
    input.ReleaseHeldKeys();
    input.ReadMouse();

    switch (GameState) {
    case MainMenu:
        if (input.FreshKeyDown(DIK_ESCAPE))
            return 2;
        if (input.FreshKeyDown(DIK_RETURN)) {
            GameState = MainScene;
            input.HoldUntilReleased(DIK_RETURN);
        }
        break;
    case MainScene:
        for (const MoveBinding& binding : kMoveBindings)
            if (input.KeyDown(binding.key))
                camera.Move(binding.x, 0.0f, binding.z);
        camera.Turn(static_cast<float>(input.mouseState.lX),
                    static_cast<float>(input.mouseState.lY));
        if (input.FreshKeyDown(DIK_ESCAPE)) {
            GameState = MainMenu;
            input.HoldUntilReleased(DIK_ESCAPE);
        }
        break;
    default:
        break;
    }
    return 0;
}
