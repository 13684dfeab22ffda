/*
 * Creates the Direct3D 8 object and a HAL device for a window, then gives that device its default
 * states and two lights. The display settings are plain fields that must be filled in before
 * D3DInitialize, which reads them once and picks a windowed or a fullscreen path. Both paths fill
 * the presentation parameters, let TestMultisample adjust them, create the device and meet again
 * at SetDefaultState. A failure returns at once and keeps what was already made, so D3DShutdown is
 * the way to clean up after success and failure alike.
 */
#include "render/d3d_manager.h"

#include "base/log.h"

// Not every set of Windows headers names the default refresh rate; its value is fixed.
#ifndef D3DPRESENT_RATE_DEFAULT
#define D3DPRESENT_RATE_DEFAULT 0x00000000
#endif

namespace {

// One fullscreen format pair to ask the adapter about. The first two formats go to
// CheckDeviceType, the line is logged when the pair is accepted, and offered is what becomes
// BackBufferFormat if this probe is chosen.
struct FormatProbe {
    D3DFORMAT display;
    D3DFORMAT backBuffer;
    const char* line;
    D3DFORMAT offered;
};

// In the order they are tried; the index is the probe's number less one.
const FormatProbe kProbes[5] = {
    {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, "D3D - D3DFMT_A8R8G8B8 supported \n", D3DFMT_A8R8G8B8},
    {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, "D3D - D3DFMT_X8R8G8B8 supported \n", D3DFMT_X8R8G8B8},
    {D3DFMT_R5G6B5, D3DFMT_R5G6B5, "D3D - D3DFMT_R5G6B5 supported \n", D3DFMT_R5G6B5},
    {D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, "D3D - D3DFMT_X1R5G5B5 supported \n", D3DFMT_X1R5G5B5},
    {D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, "D3D - D3DFMT_A1R5G5B5 supported \n", D3DFMT_A1R5G5B5},
};

// Zeroes the whole structure first, so a caller sets only what it needs: ambient colour, the unset
// attenuation terms and the spot angles all stay 0.
D3DLIGHT8 Light(D3DLIGHTTYPE type) {
    D3DLIGHT8 light = {};
    light.Type = type;
    return light;
}

} // namespace

// Starts windowed with no size or depth set. createDirect3D is called through the pointer, so a
// replacement has to be stored after construction and before D3DInitialize.
D3DManager::D3DManager()
    : direct3D(nullptr), device(nullptr), maxSimultaneousTextures(0), multisample(0), windowed(1),
      width(0), height(0), colorDepth(0), createDirect3D(Direct3DCreate8) {}

// Expects both interface pointers to be null, as they are after construction or D3DShutdown,
// because it assigns them without releasing an earlier object.
int D3DManager::D3DInitialize(HWND window) {
    WriteLog("D3D - D3DInitialize() called\n");

    direct3D = createDirect3D(D3D_SDK_VERSION);
    if (!direct3D) {
        WriteLog("D3D - Failed to create a Direct3D 8 object\n");
        return 1;
    }

    D3DCAPS8 caps = {};
    if (FAILED(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps))) {
        WriteLog("D3D - Unable to read in Device Capabilities\n");
        return 1;
    }

    // Plain stream output: the next WriteLog flushes it.
    maxSimultaneousTextures = (int)caps.MaxSimultaneousTextures;
    logfile << "D3D - Max Number of Simultaneous textures is " << maxSimultaneousTextures << "\n";

    // This one capability decides both the creation flag and the wording of the later log lines.
    // Without it the device is still a HAL device, but vertices are processed on the CPU.
    const bool hardware = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    if (hardware)
        WriteLog("D3D - Device appears to support hardware vertex processing.\n");
    const DWORD behaviour =
        hardware ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;

    D3DPRESENT_PARAMETERS parameters = {};
    const char* successLine;

    // Only the exact value 1 means windowed. 0 selects fullscreen, and so does any other stored
    // byte, such as 2 or 255.
    if (windowed == 1) {
        WriteLog("D3D - Windowed mode selected \n");
        // A windowed back buffer takes the format of the current desktop mode, so colorDepth plays
        // no part on this path.
        D3DDISPLAYMODE mode = {};
        if (FAILED(direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
            WriteLog("D3D - Failed to get the display adapter mode \n");
            return 1;
        }
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        parameters.BackBufferFormat = mode.Format;
        parameters.BackBufferCount = 1;
        parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = nullptr;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        parameters.Flags = 0;
        parameters.FullScreen_RefreshRateInHz = 0;
        parameters.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
        // Must follow the D3DMULTISAMPLE_NONE assignment above, which stays in force when no
        // multisampling is asked for or the adapter refuses it.
        TestMultisample(parameters, mode.Format, TRUE);

        if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behaviour,
                                          &parameters, &device))) {
            // Keeps the pointer null after a failed creation, so D3DShutdown does not try to
            // release a device.
            device = nullptr;
            WriteLog(hardware ? "D3D - Failed to use windowed hardware vertex processing\n"
                              : "D3D - Failed to use windowed software vertex processing\n");
            return 1;
        }
        successLine =
            hardware ? "D3D - Succesfully created a windowed hardware vertex processing device\n"
                     : "D3D - Succesfully created a windowed software vertex processing device\n";
    } else {
        WriteLog("D3D - Fullscreen mode selected \n");
        // Indexed like kProbes. All five probes run, even after a success, because the choice and
        // the log lines below need every answer.
        bool passed[5] = {};
        bool any = false;
        for (int i = 0; i < 5; ++i) {
            if (SUCCEEDED(direct3D->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                    kProbes[i].display, kProbes[i].backBuffer,
                                                    FALSE))) {
                WriteLog(kProbes[i].line);
                passed[i] = any = true;
            }
        }
        if (!any) {
            WriteLog("D3D - Unable to find a supported backbuffer format \n");
            return 1;
        }

        // Stays unknown when colorDepth is neither 16 nor 32, or when no probe of that depth
        // passed.
        D3DFORMAT format = D3DFMT_UNKNOWN;
        if (colorDepth == 16) {
            // The first accepted probe in this list wins. If R5G6B5 is refused and both 1555
            // formats pass, index 3 sets X1R5G5B5 and index 4 is then skipped.
            for (int i : {2, 3, 4})
                if (format == D3DFMT_UNKNOWN && passed[i])
                    format = kProbes[i].offered;
        } else if (colorDepth == 32) {
            // Looks at index 1 before index 0, so X8R8G8B8 is preferred although it is probed
            // second.
            for (int i : {1, 0})
                if (format == D3DFMT_UNKNOWN && passed[i])
                    format = kProbes[i].offered;
        }

        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        parameters.BackBufferFormat = format;
        parameters.BackBufferCount = 1;
        parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = window;
        parameters.Windowed = FALSE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        parameters.Flags = 0;
        parameters.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
        parameters.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        TestMultisample(parameters, format, FALSE);

        // These report the probes, whatever depth was asked for; the depth buffer stays D16.
        if (passed[2] || passed[3] || passed[4])
            WriteLog("D3D - 16 bit z-buffer and backbuffer supported \n");
        if (passed[0] || passed[1]) {
            WriteLog("D3D - 32 bit z-buffer and backbuffer supported \n");
            WriteLog("D3D - Using 32 bit backbuffer and z-buffer \n");
        }

        if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behaviour,
                                          &parameters, &device))) {
            device = nullptr;
            WriteLog(
                hardware
                    ? "D3D - Failed to create a fullscreen hardware vertex processing device\n"
                    : "D3D - Failed to create a fullscreen software vertex processing device\n");
            return 1;
        }
        successLine =
            hardware ? "D3D - Succesfully created a fullscreen hardware vertex processing device\n"
                     : "D3D - Succesfully created a fullscreen software vertex processing device\n";
    }

    WriteLog(successLine);
    // Needs the live device, so it comes after both creation paths have joined.
    SetDefaultState();
    WriteLog("D3D - Initialization succesful. \n");
    return 0;
}

// Changes the parameters only if the adapter accepts the sample count for this surface format and
// window mode. Only 2 and 4 are looked up: a setting of 3 returns at once and leaves the
// parameters untouched.
void D3DManager::TestMultisample(D3DPRESENT_PARAMETERS& parameters, D3DFORMAT surfaceFormat,
                                 BOOL windowedTest) {
    D3DMULTISAMPLE_TYPE type;
    const char* line;
    if (multisample == 2) {
        type = D3DMULTISAMPLE_2_SAMPLES;
        line = "D3D - Using 2 multisamples.\n";
    } else if (multisample == 4) {
        type = D3DMULTISAMPLE_4_SAMPLES;
        line = "D3D - Using 4 multisamples.\n";
    } else {
        return;
    }
    if (SUCCEEDED(direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                       surfaceFormat, windowedTest, type))) {
        parameters.MultiSampleType = type;
        WriteLog(line);
    }
}

void D3DManager::SetDefaultState() {
    device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    if (multisample > 0)
        device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);

    // A bluish directional light along (1, -1, -1) and an orange point light above the origin.
    D3DLIGHT8 light0 = Light(D3DLIGHT_DIRECTIONAL);
    light0.Diffuse = {0.2f, 0.2f, 0.8f, 0.0f};
    light0.Specular = {1.0f, 1.0f, 1.0f, 0.0f};
    // A directional light is defined by its direction alone; this position does not affect the
    // shading.
    light0.Position = {0.0f, 1000.0f, 0.0f};
    light0.Direction = {1.0f, -1.0f, -1.0f};
    D3DLIGHT8 light1 = Light(D3DLIGHT_POINT);
    light1.Diffuse = {1.0f, 0.6f, 0.25f, 0.0f};
    light1.Specular = {1.0f, 0.5f, 0.25f, 0.0f};
    light1.Position = {0.0f, 2.0f, 0.0f};
    // With only the constant attenuation term set, the light does not fade with distance but stops
    // at its range. From a height of 2, a range of 2.5 reaches a circle of radius 1.5 on the plane
    // y = 0, since 2.5² - 2² = 1.5².
    light1.Range = 2.5f;
    light1.Attenuation0 = 1.0f;
    device->SetLight(0, &light0);
    device->SetLight(1, &light1);
    device->LightEnable(0, TRUE);
    device->LightEnable(1, TRUE);

    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
}

// Releases the device before the object that created it. Each pointer is tested and then cleared,
// so a call after a failed start, or a second call, releases nothing twice.
void D3DManager::D3DShutdown() {
    WriteLog("D3D Shutdown called. \n");
    if (device) {
        device->Release();
        device = nullptr;
    }
    if (direct3D) {
        direct3D->Release();
        direct3D = nullptr;
    }
}
