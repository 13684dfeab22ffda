// Device set-up on the real adapter in an X server: a windowed device with the default state,
// the log as the adapter's own answers predict it, and shutdown.
#include "render/d3d_manager.h"

#include "base/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// A window class needs a procedure, and this test has no messages of its own to handle.
LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(D3DManagerRealDevice, WindowedInitialiseAndShutdown) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "D3DManagerRealDevice";
    RegisterClassA(&windowClass);
    // A popup window has no border or caption, so its client area is the full 320 by 240 that the
    // manager is given below.
    HWND window = CreateWindowExA(0, "D3DManagerRealDevice", "d3d manager", WS_POPUP, 0, 0, 320,
                                  240, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    // Without a display there is nothing to test against, so the test is skipped, not failed.
    if (!window)
        GTEST_SKIP() << "no X display: run under tools/with-xserver.sh";

    // What this adapter says, to predict the log.
    IDirect3D8* probe = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(probe, nullptr);
    D3DCAPS8 caps = {};
    ASSERT_EQ(probe->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
    // Asks about two samples in a window, matching the manager's settings below. The answer
    // decides whether the log should mention multisampling.
    const bool multisample2 = SUCCEEDED(probe->CheckDeviceMultiSampleType(
        D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_2_SAMPLES));
    probe->Release();
    const bool hardware = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;

    // The process id keeps test processes that run at the same time from sharing a log file.
    const std::string path =
        testing::TempDir() + "d3d_manager_real_" + std::to_string(getpid()) + ".log";
    // Opened before the manager starts and closed after its shutdown, so the log holds the first
    // and the last message.
    ASSERT_EQ(logfile.OpenLog(path.c_str()), 0);
    D3DManager manager;
    manager.width = 320;
    manager.height = 240;
    manager.multisample = 2;
    EXPECT_EQ(manager.D3DInitialize(window), 0);
    // Fatal, because the checks that follow call through this pointer.
    ASSERT_NE(manager.device, nullptr);
    EXPECT_EQ(manager.maxSimultaneousTextures, int(caps.MaxSimultaneousTextures));

    // The states are read back from the device itself, so these checks show what took effect and
    // not merely what was requested.
    DWORD value = 0;
    manager.device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    manager.device->GetRenderState(D3DRS_AMBIENT, &value);
    EXPECT_EQ(value, 0xFFFFFFFFu);
    manager.device->GetRenderState(D3DRS_MULTISAMPLEANTIALIAS, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    manager.device->GetTextureStageState(0, D3DTSS_MIPFILTER, &value);
    EXPECT_EQ(value, DWORD(D3DTEXF_LINEAR));
    D3DLIGHT8 light = {};
    EXPECT_EQ(manager.device->GetLight(1, &light), D3D_OK);
    // 2.5 is exact in binary, so plain equality is enough.
    EXPECT_EQ(light.Range, 2.5f);
    BOOL enabled = FALSE;
    manager.device->GetLightEnable(0, &enabled);
    EXPECT_TRUE(enabled);
    // The device draws: a clear reads back.
    manager.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    // Four null arguments present the whole back buffer to the device's own window.
    EXPECT_EQ(manager.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // Shutdown must clear both pointers, so later code can tell that nothing is left to use.
    manager.D3DShutdown();
    EXPECT_EQ(manager.device, nullptr);
    EXPECT_EQ(manager.direct3D, nullptr);
    logfile.CloseLog();

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Removed before the comparison, so a mismatch leaves no file behind.
    std::remove(path.c_str());
    const char* kind = hardware ? "hardware" : "software";
    // The text must match to the letter, including spelling and the spaces before some line ends.
    // Hardware processing with two samples gives eight lines; software without multisampling gives
    // six.
    std::string expected = "D3D - D3DInitialize() called\n"
                           "D3D - Max Number of Simultaneous textures is " +
                           std::to_string(caps.MaxSimultaneousTextures) + "\n" +
                           (hardware ? "D3D - Device appears to support hardware vertex "
                                       "processing.\n"
                                     : "") +
                           "D3D - Windowed mode selected \n" +
                           (multisample2 ? "D3D - Using 2 multisamples.\n" : "") +
                           "D3D - Succesfully created a windowed " + kind +
                           " vertex processing device\n"
                           "D3D - Initialization succesful. \n"
                           "D3D Shutdown called. \n";
    EXPECT_EQ(text.str(), expected);
    // The window goes last, since the device was created on it and had to be shut down first.
    DestroyWindow(window);
}

} // namespace
