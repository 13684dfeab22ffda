#include "engine/engine.h"

#include "base/log.h"
#include "render/camera.h"

Engine::Engine() : window(nullptr), ShowFPS(0), GameState(MainMenu) {}

Engine::~Engine() {
    Shutdown();
    flameBillboard.Release();
    particleBillboard.Release();
    escapeSprite.Release();
    entrySprite.Release();
    cloudbox.Release();
    skybox.Release();
    level.Release();
    model.Release();
    // Last of the device's users: Shutdown dropped the engine's own reference, and the
    // device goes when the font's atlas, buffer and state blocks let go of it here.
    font.Release();
}

void Engine::Shutdown() {
    d3d.D3DShutdown();
    input.ShutdownDirectInput();
}

namespace {

struct ModelAsset {
    Model Engine::*member;
    const char* path;
    const char* loaded;
    const char* notLoaded;
};

const ModelAsset kModels[] = {
    {&Engine::model, "data\\objects\\qvn\\qvn.txt", "ENG - model loaded.\n",
     "ENG - model not loaded.\n"},
    {&Engine::level, "data\\objects\\level\\level.txt", "ENG - level loaded.\n",
     "ENG - level not loaded.\n"},
    {&Engine::skybox, "data\\objects\\skybox\\skybox.txt", "ENG - skybox loaded.\n",
     "ENG - skybox not loaded.\n"},
    {&Engine::cloudbox, "data\\objects\\cloud box\\cloud box.txt", "ENG - cloudbox loaded.\n",
     "ENG - cloudbox not loaded.\n"},
};

} // namespace

int Engine::Initialize(HINSTANCE instance, HWND applicationWindow) {
    window = applicationWindow;

    if (timer.InitTimer() != 0) {
        WriteLog("ENG - timer.InitTimer() failed.\n");
        return 1;
    }
    WriteLog("ENG - timer.InitTimer() was successful.\n");

    if (d3d.D3DInitialize(window) != 0) {
        WriteLog("ENG - d3d.D3DInitialize() failed.\n");
        return 1;
    }
    WriteLog("ENG - d3d.D3DInitialize() was successful.\n");

    if (input.InitDirectInput(instance, window) != 0) {
        WriteLog("ENG - InitializeDirectInput failed.\n");
        return 1;
    }
    WriteLog("ENG - InitializeDirectInput was successful.\n");

    camera.Setup(d3d.device, d3d.width, d3d.height);
    font.Create(d3d.device, 12);
    font.SetColor(128, 255, 255, 255);

    for (const ModelAsset& asset : kModels) {
        if ((this->*asset.member).Load(d3d.device, asset.path, 1.0f) != 1) {
            WriteLog(asset.notLoaded);
            return 1;
        }
        WriteLog(asset.loaded);
    }

    if (entrySprite.Create(d3d.device, "data\\textures\\view the entry.bmp")) {
        WriteLog("ENG - sprite not created.\n");
        return 1;
    }
    WriteLog("ENG - sprite created.\n");
    if (escapeSprite.Create(d3d.device, "data\\textures\\escape.bmp")) {
        WriteLog("ENG - sprite not created.\n");
        return 1;
    }
    WriteLog("ENG - sprite created.\n");

    if (particleBillboard.Create(d3d.device, "data\\textures\\particle.bmp", 3.0f,
                                 D3DXVECTOR3(0.0f, 2.0f, 0.0f)) != 0) {
        WriteLog("ENG - billboard not created.\n");
        return 1;
    }
    WriteLog("ENG - billboard created.\n");
    if (flameBillboard.Create(d3d.device, "data\\textures\\flame.bmp", 0.3f,
                              D3DXVECTOR3(0.0f, 1.85f, 0.0f)) != 0) {
        WriteLog("ENG - billboard not created.\n");
        return 1;
    }
    WriteLog("ENG - billboard created.\n");
    return 0;
}

int Engine::RunFrame() {
    timer.UpdateTimer();
    if (timer.CheckTick() == 0) {
        if (InputHandler() == 2) {
            WriteLog("ENG - GameState set to Quit by InputHandler.  Now quitting...\n");
            return 2;
        }
    }
    switch (GameState) {
    case MainMenu:
        if (RenderMainMenu() != 0) {
            WriteLog("ENG - RenderMainMenu failed.\n");
            return 1;
        }
        return 0;
    case MainScene:
        if (RenderMainScene() == 1) {
            WriteLog("ENG - RenderMainScene failed.\n");
            return 1;
        }
        return 0;
    case Quit:
        return 2;
    default:
        return 0;
    }
}
