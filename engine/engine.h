// The application object: owns every subsystem, brings them up in a fixed order, runs one
// frame per call and takes everything down when destroyed.
// Member functions in engine/ (engine, input_handler), render/scenes.cpp, app/configuration.cpp.
#pragma once

#include <windows.h>

#include "engine/input.h"
#include "engine/timer.h"
#include "model/model.h"
#include "render/billboard.h"
#include "render/d3d_manager.h"
#include "render/font.h"
#include "render/sprite.h"

enum GameStates { MainMenu = 1, MainScene = 2, Quit = 4 };

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    int ReadConfigurationFile(const char* fileName);
    int Initialize(HINSTANCE instance, HWND window);
    // 0 go on, 1 a frame failed, 2 quit.
    int RunFrame();
    // 0 or 2 (quit).
    int InputHandler();
    int RenderMainMenu();
    int RenderMainScene();
    void Shutdown();

    Timer timer;
    Input input;
    D3DManager d3d;
    Font font;
    HWND window;
    int ShowFPS;
    int GameState;
    Model model;
    Model level;
    Model skybox;
    Model cloudbox;
    Sprite entrySprite;
    Sprite escapeSprite;
    Billboard particleBillboard;
    Billboard flameBillboard;
};
