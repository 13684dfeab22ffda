// Text from a glyph atlas of the printable ASCII characters, drawn as pre-transformed quads.
#pragma once

#include <windows.h>
#include <d3d8.h>

#define FontBold 1
#define FontItalic 2
#define TextFiltered 4

class TextureFont {
  public:
    TextureFont(const char* faceName, DWORD pointSize, DWORD styleFlags);

    HRESULT BuildAtlas(IDirect3DDevice8* device);
    HRESULT CreateStateBlocks();
    HRESULT RenderText(float x, float y, DWORD color, const char* text, DWORD flags);
    // Gives back the atlas, the vertex buffer and both state blocks.
    void Release();

    char faceName[80];
    DWORD pointSize;
    DWORD styleFlags;
    IDirect3DDevice8* device;
    IDirect3DTexture8* texture;
    IDirect3DVertexBuffer8* vertexBuffer;
    DWORD textureWidth;
    DWORD textureHeight;
    float textScale;
    float texCoords[96][4];
    DWORD savedStateBlock;
    DWORD drawingStateBlock;
};
