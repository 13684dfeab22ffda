// The two scenes: the title screen and the main scene, one complete frame each.
#include "engine/engine.h"

#include <cmath>
#include <cstdio>

#include "base/log.h"
#include "render/camera.h"

namespace {

// Each scene keeps its last read-out from frame to frame; 20 bytes with the terminating zero.
char menuFpsText[20] = "";
char sceneFpsText[20] = "";

const D3DCOLOR kMenuClearColor = 0xff000000;
const D3DCOLOR kSceneClearColor = 0xff000080;
const float kTitleSpinPerMs = 0.001f;
const float kCloudSpinPerMs = 0.00005f;

// The clock reading times the rate, in double precision and within one turn before it is
// stored as single precision: timeGetTime counts from the machine's start on Windows, and an
// angle of millions of radians would keep only a quarter of a radian of resolution. Whole
// turns leave the pose as it was.
float SpinAngle(float ratePerMs) {
    const double kTurn = 6.283185307179586;
    return static_cast<float>(std::fmod(static_cast<double>(timeGetTime()) * ratePerMs, kTurn));
}

// Refreshes the text once a second, when the gate opens, and draws it in the top-left corner.
void DrawFrameRate(Timer& timer, Font& font, char* text, size_t textSize) {
    if (timer.CheckFPSInterval() == 0) {
        // An elapsed time of 0 has no rate to show: the text stays as it was.
        if (timer.elapsedSeconds > 0.0f)
            std::snprintf(text, textSize, "FPS:%.000f", 1.0 / timer.elapsedSeconds);
    }
    font.Draw(0.0f, 0.0f, text);
}

} // namespace

int Engine::RenderMainMenu() {
    IDirect3DDevice8* device = d3d.device;
    if (device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kMenuClearColor, 1.0f, 0) !=
        0) {
        WriteLog("ENG - Failed to clear backbuffer and z buffer\n");
        return 1;
    }
    device->BeginScene();

    D3DXMATRIX view;
    const D3DXVECTOR3 eye(0.0f, 2.5f, 5.0f);
    const D3DXVECTOR3 at(0.0f, 1.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(D3DTS_VIEW, &view);

    D3DXMATRIX world;
    D3DXMatrixRotationYawPitchRoll(&world, SpinAngle(kTitleSpinPerMs), 0.0f, 0.0f);
    device->SetTransform(D3DTS_WORLD, &world);

    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    model.Render(device);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    entrySprite.Draw(D3DXVECTOR2(0.0f, 0.0f));
    escapeSprite.Draw(D3DXVECTOR2(0.0f, 128.0f));
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

    if (ShowFPS == 1) {
        font.SetColor(128, 255, 255, 255);
        DrawFrameRate(timer, font, menuFpsText, sizeof(menuFpsText));
    }

    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return 0;
}

int Engine::RenderMainScene() {
    IDirect3DDevice8* device = d3d.device;
    if (device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kSceneClearColor, 1.0f, 0) !=
        0) {
        WriteLog("ENG - Failed to clear backbuffer and z buffer\n");
        return 1;
    }
    device->BeginScene();

    camera.Update(device, timer.elapsedSeconds);

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    skybox.Render(device);

    D3DXMATRIX cloudSpin;
    D3DXMatrixRotationYawPitchRoll(&cloudSpin, 0.0f, SpinAngle(kCloudSpinPerMs), 0.0f);
    device->SetTransform(D3DTS_WORLD, &cloudSpin);
    cloudbox.Render(device);

    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetTransform(D3DTS_WORLD, &identity);
    level.Render(device);

    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    if (particleBillboard.Render() != 0) {
        WriteLog("ENG - failed to draw billboard.\n");
        return 1;
    }
    if (flameBillboard.Render() != 0) {
        WriteLog("ENG - failed to draw billboard.\n");
        return 1;
    }
    device->SetRenderState(D3DRS_LIGHTING, TRUE);

    if (ShowFPS == 1)
        DrawFrameRate(timer, font, sceneFpsText, sizeof(sceneFpsText));

    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return 0;
}
