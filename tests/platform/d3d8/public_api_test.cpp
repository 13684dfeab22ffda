// A program written against the Direct3D 8 headers alone: it must compile and link unchanged.
#include <windows.h>
#include <d3d8.h>

#include "support/present_parameters.h"

#include <gtest/gtest.h>

namespace {

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

struct Vertex {
    float x, y, z, rhw;
    DWORD colour;
};

TEST(PublicApiTest, DrawsAndReadsBackThroughTheHeadersOnly) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "PublicApiTest";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "PublicApiTest", "public api", WS_POPUP, 0, 0, 32, 32, NULL,
                                  NULL, windowClass.hInstance, NULL);
    ASSERT_TRUE(window != NULL);
    LPDIRECT3D8 direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_TRUE(direct3D != NULL);
    D3DDISPLAYMODE mode;
    ASSERT_TRUE(SUCCEEDED(direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)));
    D3DPRESENT_PARAMETERS parameters = testsupport::WindowedPresent(32, 32).Format(mode.Format);
    LPDIRECT3DDEVICE8 device = NULL;
    ASSERT_TRUE(SUCCEEDED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters,
                                                 &device)));
    device->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
    device->BeginScene();
    const Vertex triangle[3] = {{-0.5f, -0.5f, 0.5f, 1.0f, 0xFF0000FF},
                                {31.5f, -0.5f, 0.5f, 1.0f, 0xFF0000FF},
                                {-0.5f, 31.5f, 0.5f, 1.0f, 0xFF0000FF}};
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex)), D3D_OK);
    device->EndScene();
    LPDIRECT3DSURFACE8 surface = NULL;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 32u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(surface->LockRect(&locked, NULL, D3DLOCK_READONLY), D3D_OK);
    const DWORD* row = (const DWORD*)((const BYTE*)locked.pBits + 2 * locked.Pitch);
    EXPECT_EQ(row[2], 0xFF0000FFu);
    EXPECT_EQ(row[31], 0xFF000000u);
    surface->UnlockRect();
    surface->Release();
    device->Present(NULL, NULL, NULL, NULL);
    device->Release();
    direct3D->Release();
    DestroyWindow(window);
}

} // namespace
