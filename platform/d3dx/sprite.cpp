// Screen sprites: textured pre-transformed quads drawn one texel per pixel, with the device's
// states saved in a state block on Begin and put back on End.
#include <d3dx8core.h>

#include "common/ref_counted.h"

#include <new>

namespace {

constexpr DWORD kSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct SpriteVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(SpriteVertex) == 28, "XYZRHW | DIFFUSE | TEX1 layout");

struct RenderValue {
    D3DRENDERSTATETYPE state;
    DWORD value;
};
struct StageValue {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
};

// What a sprite batch draws with. The depth states are deliberately absent: the caller's stay.
const RenderValue kRenderStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_ALPHATESTENABLE, TRUE},
    {D3DRS_ALPHAFUNC, D3DCMP_GREATER},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_LIGHTING, FALSE},
    {D3DRS_FOGENABLE, FALSE},
};
const StageValue kStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP},
    {0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP},
    {0, D3DTSS_TEXCOORDINDEX, 0},
    {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

class Sprite final : public platform::RefCounted<ID3DXSprite> {
  public:
    explicit Sprite(IDirect3DDevice8* device) : device_(device) { device_->AddRef(); }

    // Records which states the batch touches; the values are captured anew on each Begin.
    HRESULT Init() {
        HRESULT hr = device_->BeginStateBlock();
        if (FAILED(hr))
            return hr;
        SetBatchStates();
        device_->SetTexture(0, nullptr);
        device_->SetStreamSource(0, nullptr, 0);
        hr = device_->EndStateBlock(&stateBlock_);
        if (SUCCEEDED(hr))
            haveStateBlock_ = true;
        return hr;
    }

    HRESULT QueryInterface(REFIID, void** object) override {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT GetDevice(IDirect3DDevice8** device) override {
        if (!device)
            return D3DERR_INVALIDCALL;
        device_->AddRef();
        *device = device_;
        return D3D_OK;
    }

    HRESULT Begin() override {
        if (begun_)
            return D3DERR_INVALIDCALL;
        HRESULT hr = device_->CaptureStateBlock(stateBlock_);
        if (FAILED(hr))
            return hr;
        SetBatchStates();
        begun_ = true;
        return D3D_OK;
    }

    HRESULT Draw(IDirect3DTexture8* texture, const RECT* srcRect, const D3DXVECTOR2* scaling,
                 const D3DXVECTOR2* rotationCenter, float rotation, const D3DXVECTOR2* translation,
                 D3DCOLOR color) override {
        // Scale, turn about the (scaled) centre, then move.
        const float sx = scaling ? scaling->x : 1.0f, sy = scaling ? scaling->y : 1.0f;
        const float cx = rotationCenter ? rotationCenter->x : 0.0f;
        const float cy = rotationCenter ? rotationCenter->y : 0.0f;
        const float tx = translation ? translation->x : 0.0f;
        const float ty = translation ? translation->y : 0.0f;
        D3DXMATRIX m, step;
        D3DXMatrixScaling(&m, sx, sy, 1.0f);
        if (rotation != 0.0f) {
            D3DXMatrixTranslation(&step, -cx, -cy, 0.0f);
            m *= step;
            D3DXMatrixRotationZ(&step, rotation);
            m *= step;
            D3DXMatrixTranslation(&step, cx, cy, 0.0f);
            m *= step;
        }
        D3DXMatrixTranslation(&step, tx, ty, 0.0f);
        m *= step;
        return DrawTransform(texture, srcRect, &m, color);
    }

    HRESULT DrawTransform(IDirect3DTexture8* texture, const RECT* srcRect,
                          const D3DXMATRIX* transform, D3DCOLOR color) override {
        if (!texture || !transform)
            return D3DERR_INVALIDCALL;
        D3DSURFACE_DESC desc;
        HRESULT hr = texture->GetLevelDesc(0, &desc);
        if (FAILED(hr))
            return hr;
        if (desc.Width == 0 || desc.Height == 0)
            return D3DERR_INVALIDCALL;
        RECT r = srcRect ? *srcRect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
        const float w = float(r.right - r.left), h = float(r.bottom - r.top);
        const float u0 = float(r.left) / float(desc.Width), u1 = float(r.right) / float(desc.Width);
        const float v0 = float(r.top) / float(desc.Height),
                    v1 = float(r.bottom) / float(desc.Height);
        const float corners[4][4] = {
            {0, 0, u0, v0}, {w, 0, u1, v0}, {w, h, u1, v1}, {0, h, u0, v1}};
        SpriteVertex quad[4];
        for (int i = 0; i < 4; ++i) {
            const float x = corners[i][0], y = corners[i][1];
            // Half a pixel back, so texel centres fall on pixel centres.
            quad[i] = {x * transform->_11 + y * transform->_21 + transform->_41 - 0.5f,
                       x * transform->_12 + y * transform->_22 + transform->_42 - 0.5f,
                       0.0f,
                       1.0f,
                       color,
                       corners[i][2],
                       corners[i][3]};
        }
        const bool ownBatch = !begun_;
        if (ownBatch && FAILED(hr = Begin()))
            return hr;
        device_->SetTexture(0, texture);
        hr = device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(SpriteVertex));
        if (ownBatch)
            End();
        return hr;
    }

    HRESULT End() override {
        if (!begun_)
            return D3DERR_INVALIDCALL;
        begun_ = false;
        return SUCCEEDED(device_->ApplyStateBlock(stateBlock_)) ? D3D_OK : D3DERR_INVALIDCALL;
    }

    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

  private:
    ~Sprite() {
        if (haveStateBlock_)
            device_->DeleteStateBlock(stateBlock_);
        device_->Release();
    }

    void SetBatchStates() {
        for (const RenderValue& r : kRenderStates)
            device_->SetRenderState(r.state, r.value);
        for (const StageValue& s : kStageStates)
            device_->SetTextureStageState(s.stage, s.state, s.value);
        device_->SetVertexShader(kSpriteFvf);
    }

    IDirect3DDevice8* device_;
    DWORD stateBlock_ = 0;
    bool haveStateBlock_ = false;
    bool begun_ = false;
};

} // namespace

HRESULT D3DXCreateSprite(IDirect3DDevice8* device, ID3DXSprite** sprite) {
    if (sprite)
        *sprite = nullptr;
    if (!device || !sprite)
        return D3DERR_INVALIDCALL;
    Sprite* created = new (std::nothrow) Sprite(device);
    if (!created)
        return E_OUTOFMEMORY;
    HRESULT hr = created->Init();
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    *sprite = created;
    return D3D_OK;
}
