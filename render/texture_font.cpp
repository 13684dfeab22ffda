#include "render/texture_font.h"

#include <cstring>

TextureFont::TextureFont(const char* face, DWORD points, DWORD style)
    : pointSize(points), styleFlags(style), device(nullptr), texture(nullptr),
      vertexBuffer(nullptr), textureWidth(0), textureHeight(0), textScale(1.0f),
      savedStateBlock(0), drawingStateBlock(0) {
    std::strncpy(faceName, face, sizeof(faceName) - 1);
    faceName[sizeof(faceName) - 1] = '\0';
    std::memset(texCoords, 0, sizeof(texCoords));
}

HRESULT TextureFont::BuildAtlas(IDirect3DDevice8*) { return E_FAIL; }

HRESULT TextureFont::CreateStateBlocks() { return E_FAIL; }

HRESULT TextureFont::RenderText(float, float, DWORD, const char*, DWORD) { return E_FAIL; }

void TextureFont::Release() {}
