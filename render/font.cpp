/*
 * Keeps one bold Arial texture font and a packed colour: Create makes the font, SetColor changes
 * the colour of later Draw calls, and Draw without a font does nothing and still returns 0.
 */
#include "render/font.h"

#include <new>

Font::Font() : textureFont(nullptr), color(0) {}

int Font::Create(IDirect3DDevice8* device, int pointSize) {
    // A second Create replaces the first font rather than leaking it.
    Release();
    textureFont = new (std::nothrow) TextureFont("Arial", static_cast<DWORD>(pointSize), FontBold);
    if (!textureFont)
        return 0; // Without memory there is simply no text.
    textureFont->BuildAtlas(device);
    textureFont->CreateStateBlocks();
    return 0;
}

namespace {

int Clamp(int value) {
    if (value > 255)
        return 255;
    if (value < 0)
        return 0;
    return value;
}

} // namespace

void Font::SetColor(int alpha, int red, int green, int blue) {
    // Packs the channels as 0xAARRGGBB. Clamping keeps one channel from spilling into the next:
    // (128, 300, 0, -5) gives 0x80FF0000.
    color = static_cast<DWORD>(Clamp(alpha)) << 24 | static_cast<DWORD>(Clamp(red)) << 16 |
            static_cast<DWORD>(Clamp(green)) << 8 | static_cast<DWORD>(Clamp(blue));
}

int Font::Draw(float x, float y, const char* text) {
    if (textureFont)
        textureFont->RenderText(x, y, color, text, 0);
    return 0;
}

void Font::Release() {
    if (!textureFont)
        return;
    textureFont->Release();
    delete textureFont;
    textureFont = nullptr;
}
