#include "render/billboard.h"

Billboard::Billboard()
    : device(nullptr), texture(nullptr), vertexBuffer(nullptr), position(0, 0, 0), size(0) {}

int Billboard::Create(IDirect3DDevice8*, const char*, float, D3DXVECTOR3) { return 1; }

int Billboard::Render() { return 0; }

void Billboard::Release() {
    if (texture) {
        texture->Release();
        texture = nullptr;
    }
    if (vertexBuffer) {
        vertexBuffer->Release();
        vertexBuffer = nullptr;
    }
}
