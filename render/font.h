// The text colour and the one texture font it draws with.
#pragma once

#include "render/texture_font.h"

class Font {
  public:
    Font();

    // Always 0.
    int Create(IDirect3DDevice8* device, int pointSize);
    void SetColor(int alpha, int red, int green, int blue);
    int Draw(float x, float y, const char* text);
    // Releases the texture font and its device resources.
    void Release();

    TextureFont* textureFont;
    DWORD color;
};
