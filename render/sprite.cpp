#include "render/sprite.h"

Sprite::Sprite() : device(nullptr), sprite(nullptr), texture(nullptr) {}

bool Sprite::Create(IDirect3DDevice8*, const char*) { return true; }

HRESULT Sprite::Draw(D3DXVECTOR2) { return 0; }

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
