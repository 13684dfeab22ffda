/*
 * Loads an image file as a texture and draws it through a D3DX sprite object, with Create needed
 * before Draw and Release giving both objects back.
 */
#include "render/sprite.h"

Sprite::Sprite() : device(nullptr), sprite(nullptr), texture(nullptr) {}

bool Sprite::Create(IDirect3DDevice8* d3dDevice, const char* textureFile) {
    device = d3dDevice;
    // Opaque black becomes fully transparent.
    const HRESULT textureResult = D3DXCreateTextureFromFileExA(
        device, textureFile, D3DX_DEFAULT, D3DX_DEFAULT, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
        D3DX_DEFAULT, D3DX_DEFAULT, 0xFF000000, nullptr, nullptr, &texture);
    const HRESULT spriteResult = D3DXCreateSprite(device, &sprite);
    // Both creations are attempted before either result is judged, so one object may exist after a
    // failure; Release tests each on its own.
    return FAILED(textureResult) || FAILED(spriteResult);
}

HRESULT Sprite::Draw(D3DXVECTOR2 position) {
    if (!sprite)
        return E_FAIL; // Never created: nothing to draw with.
    sprite->Begin();
    sprite->Draw(texture, nullptr, nullptr, nullptr, 0.0f, &position, 0xFFFFFFFF);
    return sprite->End();
}

void Sprite::Release() {
    if (texture) {
        texture->Release();
        texture = nullptr;
    }
    if (sprite) {
        sprite->Release();
        sprite = nullptr;
    }
}
