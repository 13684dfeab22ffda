#include "render/billboard.h"

#include <cstring>

#include "base/log.h"

namespace {

const DWORD kBillboardVertexFormat = D3DFVF_XYZ | D3DFVF_TEX1;
static_assert(sizeof(BillboardVertex) == 20, "the billboard vertex is 20 bytes");
static_assert(kBillboardVertexFormat == 0x102, "the billboard vertex format");

} // namespace

Billboard::Billboard()
    : device(nullptr), texture(nullptr), vertexBuffer(nullptr), position(0, 0, 0), size(0) {}

int Billboard::Create(IDirect3DDevice8* d3dDevice, const char* textureFile, float edge,
                      D3DXVECTOR3 centre) {
    device = d3dDevice;
    size = edge;
    position = centre;

    if (FAILED(D3DXCreateTextureFromFileExA(
            device, textureFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
            D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture))) {
        WriteLog("BILL - failed to load billboard texture.\n");
        return 1;
    }

    const float h = size * 0.5f;
    const BillboardVertex vertices[4] = {
        {-h, +h, 0.0f, 0.0f, 0.0f}, // top left
        {+h, +h, 0.0f, 1.0f, 0.0f}, // top right
        {+h, -h, 0.0f, 1.0f, 1.0f}, // bottom right
        {-h, -h, 0.0f, 0.0f, 1.0f}, // bottom left
    };

    if (FAILED(device->CreateVertexBuffer(sizeof(vertices), D3DUSAGE_WRITEONLY,
                                          kBillboardVertexFormat, D3DPOOL_DEFAULT,
                                          &vertexBuffer))) {
        WriteLog("BILL - failed to create vertex buffer.\n");
        return 1;
    }

    BYTE* data = nullptr;
    if (FAILED(vertexBuffer->Lock(0, sizeof(vertices), &data, 0)) || !data) {
        WriteLog("BILL - failed to lock vertex buffer.\n");
        return 1;
    }
    std::memcpy(data, vertices, sizeof(vertices));
    vertexBuffer->Unlock();
    return 0;
}

int Billboard::Render() {
    if (!device || !vertexBuffer)
        return 1; // Never created.
    // The inverse of the view's rotation turns the square to face the screen; only the
    // camera's orientation matters, not where it stands.
    D3DXMATRIX view;
    device->GetTransform(D3DTS_VIEW, &view);
    D3DXMATRIX world;
    D3DXMatrixTranspose(&world, &view);
    world._14 = 0.0f;
    world._24 = 0.0f;
    world._34 = 0.0f;
    world._41 = position.x;
    world._42 = position.y;
    world._43 = position.z;
    device->SetTransform(D3DTS_WORLD, &world);

    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);

    device->SetStreamSource(0, vertexBuffer, sizeof(BillboardVertex));
    device->SetVertexShader(kBillboardVertexFormat);
    const HRESULT drawn = device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    return FAILED(drawn) ? 1 : 0;
}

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
