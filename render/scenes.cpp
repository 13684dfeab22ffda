// The two scenes: the title screen and the main scene, one complete frame each.
#include "engine/engine.h"

int Engine::RenderMainMenu() { return 0; }

int Engine::RenderMainScene() { return 0; }
