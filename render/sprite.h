// A screen image drawn unscaled at a pixel position, black transparent.
#pragma once

#include <d3dx8.h>

class Sprite {
  public:
    Sprite();

    // false on success, true when the texture or the sprite interface cannot be made.
    bool Create(IDirect3DDevice8* device, const char* textureFile);
    HRESULT Draw(D3DXVECTOR2 position);
    void Release();

    IDirect3DDevice8* device;
    ID3DXSprite* sprite;
    IDirect3DTexture8* texture;
};
