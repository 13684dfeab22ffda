#include "render/d3d_manager.h"

#include "app/log.h"

D3DManager::D3DManager()
    : direct3D(nullptr), device(nullptr), maxSimultaneousTextures(0), multisample(0), windowed(1),
      width(0), height(0), colorDepth(0) {}

int D3DManager::D3DInitialize(HWND) {
    WriteLog("D3D - D3DInitialize() called\n");
    return 1;
}

void D3DManager::D3DShutdown() {
    WriteLog("D3D Shutdown called. \n");
    if (device) {
        device->Release();
        device = nullptr;
    }
    if (direct3D) {
        direct3D->Release();
        direct3D = nullptr;
    }
}
