// A textured square that always faces the camera, blended by its own colour.
#pragma once

#include <d3dx8.h>

struct BillboardVertex {
    float x, y, z;
    float u, v;
};

class Billboard {
  public:
    Billboard();

    // 0 on success, 1 on failure (one log line).
    int Create(IDirect3DDevice8* device, const char* textureFile, float size, D3DXVECTOR3 position);
    // 0 when drawn, 1 when the draw failed.
    int Render();
    void Release();

    IDirect3DDevice8* device;
    IDirect3DTexture8* texture;
    IDirect3DVertexBuffer8* vertexBuffer;
    D3DXVECTOR3 position;
    float size;
};
