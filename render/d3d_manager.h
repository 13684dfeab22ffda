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

    // How D3DInitialize makes the Direct3D object: Direct3DCreate8 unless a test puts an
    // adapter of its own choosing here.
    IDirect3D8* (*createDirect3D)(UINT sdkVersion);

  private:
    void TestMultisample(D3DPRESENT_PARAMETERS& parameters, D3DFORMAT surfaceFormat,
                         BOOL windowedTest);
    void SetDefaultState();
};
