// State blocks: recording rules, and capturing and applying exactly the recorded states.
#include "d3d8_fixture.h"

namespace d3d8test {
namespace {

TEST_P(DeviceRulesTest, RecordingOnlyRecordsAndRefusesNestedBlockCalls) {
    DWORD token = 0;
    EXPECT_EQ(device_->EndStateBlock(&token), D3DERR_INVALIDCALL) << "no block begun";
    ASSERT_EQ(device_->BeginStateBlock(), D3D_OK);
    EXPECT_EQ(device_->BeginStateBlock(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetRenderState(D3DRS_ALPHAREF, 8), D3D_OK);
    EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR), D3D_OK);
    D3DMATRIX world = IdentityMatrix();
    world._41 = 5.0f;
    EXPECT_EQ(device_->SetTransform(D3DTS_WORLD, &world), D3D_OK);
    DWORD value = 0;
    device_->GetRenderState(D3DRS_ALPHAREF, &value);
    EXPECT_EQ(value, 0u) << "the device state stays as it was while recording";
    device_->GetTextureStageState(0, D3DTSS_MINFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    D3DMATRIX current;
    device_->GetTransform(D3DTS_WORLD, &current);
    EXPECT_EQ(current._41, 0.0f);
    EXPECT_EQ(device_->ApplyStateBlock(1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CaptureStateBlock(1), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->EndStateBlock(&token), D3D_OK);
    EXPECT_NE(token, 0u);
    EXPECT_EQ(device_->EndStateBlock(&token), D3DERR_INVALIDCALL);

    ASSERT_EQ(device_->ApplyStateBlock(token), D3D_OK);
    device_->GetRenderState(D3DRS_ALPHAREF, &value);
    EXPECT_EQ(value, 8u);
    device_->GetTransform(D3DTS_WORLD, &current);
    EXPECT_EQ(current._41, 5.0f);
    EXPECT_EQ(device_->DeleteStateBlock(token), D3D_OK);
    EXPECT_EQ(device_->ApplyStateBlock(token), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->ApplyStateBlock(0), D3DERR_INVALIDCALL);
}

// The font's pattern: a saved block re-captured before drawing and a drawing block applied,
// then the saved one applied again.
TEST_P(DeviceRulesTest, CaptureAndApplyTouchOnlyTheRecordedStates) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    auto record = [&]() {
        DWORD token = 0;
        EXPECT_EQ(device_->BeginStateBlock(), D3D_OK);
        device_->SetTexture(0, texture);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        EXPECT_EQ(device_->EndStateBlock(&token), D3D_OK);
        return token;
    };
    const DWORD saved = record();
    const DWORD drawing = record();
    ASSERT_NE(saved, drawing);

    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE); // the caller's own value
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);    // not in the blocks
    ASSERT_EQ(device_->CaptureStateBlock(saved), D3D_OK);
    ASSERT_EQ(device_->ApplyStateBlock(drawing), D3D_OK);

    DWORD value = 0;
    device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
    device_->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    IDirect3DBaseTexture8* bound = nullptr;
    device_->GetTexture(0, &bound);
    EXPECT_EQ(bound, texture);
    if (bound)
        bound->Release();
    // The applied states draw: half-transparent red over black.
    DrawRect(0, 0, 4, 4, 0x80FF0000);
    if (Rasterises()) {
        EXPECT_LE(ColorDistance(Pixel(1, 1), 0xFF800000), 1) << std::hex << Pixel(1, 1);
    }

    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    ASSERT_EQ(device_->ApplyStateBlock(saved), D3D_OK);
    device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
    device_->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_ONE));
    device_->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
    device_->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    device_->GetRenderState(D3DRS_ZFUNC, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCMP_GREATER)) << "a state outside the block";

    // A texture released while a block still names it is dropped from the block.
    device_->ApplyStateBlock(drawing);
    device_->SetTexture(0, nullptr);
    texture->Release();
    ASSERT_EQ(device_->ApplyStateBlock(drawing), D3D_OK);
    device_->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
}

TEST_P(DeviceRulesTest, DefaultStatesAreDirect3Ds) {
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } render[] = {{D3DRS_ZENABLE, D3DZB_TRUE},
                  {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
                  {D3DRS_ZWRITEENABLE, TRUE},
                  {D3DRS_CULLMODE, D3DCULL_CCW},
                  {D3DRS_ALPHABLENDENABLE, FALSE},
                  {D3DRS_SRCBLEND, D3DBLEND_ONE},
                  {D3DRS_DESTBLEND, D3DBLEND_ZERO},
                  {D3DRS_ALPHATESTENABLE, FALSE},
                  {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
                  {D3DRS_ALPHAREF, 0},
                  {D3DRS_LIGHTING, TRUE},
                  {D3DRS_SPECULARENABLE, FALSE},
                  {D3DRS_AMBIENT, 0},
                  {D3DRS_DITHERENABLE, FALSE},
                  {D3DRS_FOGENABLE, FALSE},
                  {D3DRS_LOCALVIEWER, TRUE},
                  {D3DRS_NORMALIZENORMALS, FALSE},
                  {D3DRS_COLORVERTEX, TRUE},
                  {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
                  {D3DRS_FILLMODE, D3DFILL_SOLID},
                  {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
                  {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
                  {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2}};
    for (const auto& r : render) {
        DWORD value = 0xDEADBEEF;
        ASSERT_EQ(device_->GetRenderState(r.state, &value), D3D_OK);
        EXPECT_EQ(value, r.value) << "render state " << r.state;
    }
    for (DWORD stage = 0; stage < 8; ++stage) {
        DWORD value = 0;
        device_->GetTextureStageState(stage, D3DTSS_COLOROP, &value);
        EXPECT_EQ(value, static_cast<DWORD>(stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE));
        device_->GetTextureStageState(stage, D3DTSS_ALPHAOP, &value);
        EXPECT_EQ(value, static_cast<DWORD>(stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE));
        device_->GetTextureStageState(stage, D3DTSS_COLORARG1, &value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTA_TEXTURE));
        device_->GetTextureStageState(stage, D3DTSS_COLORARG2, &value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTA_CURRENT));
        device_->GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, &value);
        EXPECT_EQ(value, stage);
        device_->GetTextureStageState(stage, D3DTSS_MINFILTER, &value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
        device_->GetTextureStageState(stage, D3DTSS_ADDRESSU, &value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_WRAP));
    }
    D3DMATRIX m;
    device_->GetTransform(D3DTS_TEXTURE3, &m);
    const D3DMATRIX identity = IdentityMatrix();
    EXPECT_EQ(std::memcmp(&m, &identity, sizeof(m)), 0);
    D3DVIEWPORT8 viewport;
    device_->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, kWidth);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
    EXPECT_EQ(device_->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_DISABLE), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetTexture(8, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetTransform(D3DTS_WORLD, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetLight(0, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->GetRenderState(D3DRS_ZENABLE, nullptr), D3DERR_INVALIDCALL);
}

} // namespace
} // namespace d3d8test
