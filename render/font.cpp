#include "render/font.h"

Font::Font() : textureFont(nullptr), color(0) {}

int Font::Create(IDirect3DDevice8*, int) { return 0; }

void Font::SetColor(int, int, int, int) {}

int Font::Draw(float, float, const char*) { return 0; }

void Font::Release() {}
