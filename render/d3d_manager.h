// Owns the Direct3D object and the one device, with the display settings it is made from.
#pragma once

#include <windows.h>
#include <d3d8.h>

class D3DManager {
  public:
    D3DManager();

    // 0 on success, 1 at the first failure (one log line).
    int D3DInitialize(HWND window);
    void D3DShutdown();

    IDirect3D8* direct3D;
    IDirect3DDevice8* device;
    int maxSimultaneousTextures;
    int multisample;
    unsigned char windowed;
    int width;
    int height;
    int colorDepth;
};
