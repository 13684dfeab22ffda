// Device set-up over an adapter whose answers each case chooses: the log, byte for byte, the
// present parameters, the behaviour flags and the default state.
#include "render/d3d_manager.h"

#include "base/log.h"
#include "d3d_manager_fakes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using d3d_manager_test::ChosenAdapter;

ChosenAdapter* g_adapter = nullptr;
IDirect3D8* CreateChosen(UINT sdkVersion) {
    if (g_adapter)
        g_adapter->sdkVersion = sdkVersion;
    return g_adapter;
}

const HWND kWindow = reinterpret_cast<HWND>(0x1234);

// One adapter and one manager wired to it.
struct Rig {
    ChosenAdapter adapter;
    D3DManager manager;
    Rig() {
        g_adapter = &adapter;
        manager.createDirect3D = CreateChosen;
        manager.width = 800;
        manager.height = 600;
    }
    ~Rig() { g_adapter = nullptr; }
};

class D3DManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        path_ = testing::TempDir() + "d3d_manager_" + std::to_string(getpid()) + ".log";
        RestartLog();
    }
    void TearDown() override {
        logfile.CloseLog();
        std::remove(path_.c_str());
    }
    void RestartLog() {
        if (logfile.is_open())
            logfile.CloseLog();
        ASSERT_EQ(0, logfile.OpenLog(path_.c_str()));
    }
    std::string Log() {
        logfile.flush();
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string path_;
};

const std::string kStart = "D3D - D3DInitialize() called\n"
                           "D3D - Max Number of Simultaneous textures is 8\n";
const std::string kHardware = "D3D - Device appears to support hardware vertex processing.\n";
const std::string kDone = "D3D - Initialization succesful. \n";
const char* const kProbeLines[5] = {
    "D3D - D3DFMT_A8R8G8B8 supported \n", "D3D - D3DFMT_X8R8G8B8 supported \n",
    "D3D - D3DFMT_R5G6B5 supported \n", "D3D - D3DFMT_X1R5G5B5 supported \n",
    "D3D - D3DFMT_A1R5G5B5 supported \n"};
const std::string k16 = "D3D - 16 bit z-buffer and backbuffer supported \n";
const std::string k32 = "D3D - 32 bit z-buffer and backbuffer supported \n"
                        "D3D - Using 32 bit backbuffer and z-buffer \n";

std::string ProbeLines(unsigned passing) {
    std::string s;
    for (int i = 0; i < 5; ++i)
        if ((passing >> i) & 1)
            s += kProbeLines[i];
    return s;
}

TEST_F(D3DManagerTest, ConstructionHoldsTheInitialValuesAndCreatesNothing) {
    D3DManager fresh;
    EXPECT_EQ(fresh.direct3D, nullptr);
    EXPECT_EQ(fresh.device, nullptr);
    EXPECT_EQ(fresh.maxSimultaneousTextures, 0);
    EXPECT_EQ(fresh.multisample, 0);
    EXPECT_EQ(fresh.windowed, 1);
    EXPECT_EQ(fresh.width, 0);
    EXPECT_EQ(fresh.height, 0);
    EXPECT_EQ(fresh.colorDepth, 0);
    EXPECT_EQ(fresh.createDirect3D, &Direct3DCreate8);
}

struct WindowedCase {
    const char* name;
    bool hardware;
    int colorDepth;
    int multisample;
    bool multisampleAccepted;
    std::string log;                     // after kStart
    D3DMULTISAMPLE_TYPE multisampleType; // in the present parameters
    int multisampleTests;
};

TEST_F(D3DManagerTest, WindowedCases) {
    const WindowedCase cases[] = {
        {"hardware, depth ignored", true, 16, 0, true,
         kHardware + "D3D - Windowed mode selected \n"
                     "D3D - Succesfully created a windowed hardware vertex processing device\n",
         D3DMULTISAMPLE_NONE, 0},
        {"software", false, 32, 0, true,
         "D3D - Windowed mode selected \n"
         "D3D - Succesfully created a windowed software vertex processing device\n",
         D3DMULTISAMPLE_NONE, 0},
        {"two samples accepted", true, 32, 2, true,
         kHardware + "D3D - Windowed mode selected \nD3D - Using 2 multisamples.\n"
                     "D3D - Succesfully created a windowed hardware vertex processing device\n",
         D3DMULTISAMPLE_2_SAMPLES, 1},
        {"two samples rejected", true, 32, 2, false,
         kHardware + "D3D - Windowed mode selected \n"
                     "D3D - Succesfully created a windowed hardware vertex processing device\n",
         D3DMULTISAMPLE_NONE, 1},
        {"four samples accepted", true, 32, 4, true,
         kHardware + "D3D - Windowed mode selected \nD3D - Using 4 multisamples.\n"
                     "D3D - Succesfully created a windowed hardware vertex processing device\n",
         D3DMULTISAMPLE_4_SAMPLES, 1},
        {"three samples are not asked for", true, 32, 3, true,
         kHardware + "D3D - Windowed mode selected \n"
                     "D3D - Succesfully created a windowed hardware vertex processing device\n",
         D3DMULTISAMPLE_NONE, 0},
    };
    for (const WindowedCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestartLog();
        Rig rig;
        ChosenAdapter& adapter = rig.adapter;
        D3DManager& manager = rig.manager;
        adapter.devCaps = c.hardware ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0;
        adapter.modeFormat = D3DFMT_R5G6B5; // whatever the desktop has
        adapter.multisampleAccepted = c.multisampleAccepted;
        manager.colorDepth = c.colorDepth;
        manager.multisample = c.multisample;

        ASSERT_EQ(manager.D3DInitialize(kWindow), 0);
        EXPECT_EQ(Log(), kStart + c.log + kDone);
        EXPECT_EQ(adapter.sdkVersion, 220u);
        EXPECT_EQ(manager.direct3D, &adapter);
        EXPECT_EQ(manager.device, &adapter.device);
        EXPECT_EQ(manager.maxSimultaneousTextures, 8);
        EXPECT_EQ(adapter.probeCalls, 0);
        EXPECT_EQ(adapter.focusWindow, kWindow);
        EXPECT_EQ(adapter.behaviour, DWORD(c.hardware ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                      : D3DCREATE_SOFTWARE_VERTEXPROCESSING));
        const D3DPRESENT_PARAMETERS& p = adapter.parameters;
        EXPECT_EQ(p.BackBufferWidth, 800u);
        EXPECT_EQ(p.BackBufferHeight, 600u);
        EXPECT_EQ(p.BackBufferFormat, D3DFMT_R5G6B5);
        EXPECT_EQ(p.BackBufferCount, 1u);
        EXPECT_EQ(p.MultiSampleType, c.multisampleType);
        EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
        EXPECT_EQ(p.hDeviceWindow, nullptr);
        EXPECT_EQ(p.Windowed, TRUE);
        EXPECT_EQ(p.EnableAutoDepthStencil, TRUE);
        EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
        EXPECT_EQ(p.Flags, 0u);
        EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
        EXPECT_EQ(p.FullScreen_PresentationInterval, 0u);
        EXPECT_EQ(adapter.multisampleCalls, c.multisampleTests);
        if (c.multisampleTests) {
            EXPECT_EQ(adapter.multisampleFormat, D3DFMT_R5G6B5);
            EXPECT_EQ(adapter.multisampleWindowed, TRUE);
        }
        // Anti-aliasing follows the configured level, accepted or not.
        const auto& calls = adapter.device.calls;
        const bool antialias = std::find(calls.begin(), calls.end(), "RS 161=1") != calls.end();
        EXPECT_EQ(antialias, c.multisample > 0);
    }
}

struct FullScreenCase {
    const char* name;
    int colorDepth;
    unsigned probes;
    D3DFORMAT chosen;
};

TEST_F(D3DManagerTest, FullScreenChoosesTheBackBufferByDepthFromThePassingProbes) {
    const FullScreenCase cases[] = {
        {"16 with all five", 16, 0x1F, D3DFMT_R5G6B5},
        {"16 without R5G6B5", 16, 0x1B, D3DFMT_X1R5G5B5},
        {"16 with only A1R5G5B5", 16, 0x10, D3DFMT_A1R5G5B5},
        {"32 with all five", 32, 0x1F, D3DFMT_X8R8G8B8},
        {"32 with only probe 1", 32, 0x01, D3DFMT_A8R8G8B8},
        {"32 with 16-bit probes only", 32, 0x1C, D3DFMT_UNKNOWN},
        {"16 with 32-bit probes only", 16, 0x03, D3DFMT_UNKNOWN},
        {"24 with all five", 24, 0x1F, D3DFMT_UNKNOWN},
    };
    for (const FullScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestartLog();
        Rig rig;
        ChosenAdapter& adapter = rig.adapter;
        D3DManager& manager = rig.manager;
        manager.windowed = 0;
        manager.colorDepth = c.colorDepth;
        adapter.probesPassing = c.probes;

        const int result = manager.D3DInitialize(kWindow);
        std::string expected = kStart + kHardware + "D3D - Fullscreen mode selected \n" +
                               ProbeLines(c.probes) + ((c.probes & 0x1C) ? k16 : "") +
                               ((c.probes & 0x03) ? k32 : "");
        if (c.chosen == D3DFMT_UNKNOWN) {
            // Still attempted, and refused by the adapter.
            EXPECT_EQ(result, 1);
            expected += "D3D - Failed to create a fullscreen hardware vertex processing device\n";
            EXPECT_EQ(manager.device, nullptr);
        } else {
            EXPECT_EQ(result, 0);
            expected += "D3D - Succesfully created a fullscreen hardware vertex processing "
                        "device\n" +
                        kDone;
        }
        EXPECT_EQ(Log(), expected);
        ASSERT_EQ(adapter.probes.size(), 5u);
        EXPECT_EQ(adapter.probes[0], "21/22/0");
        EXPECT_EQ(adapter.probes[1], "22/22/0");
        EXPECT_EQ(adapter.probes[2], "23/23/0");
        EXPECT_EQ(adapter.probes[3], "24/24/0");
        EXPECT_EQ(adapter.probes[4], "25/24/0");
        const D3DPRESENT_PARAMETERS& p = adapter.parameters;
        EXPECT_EQ(adapter.createCalls, 1);
        EXPECT_EQ(p.BackBufferFormat, c.chosen);
        EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
        EXPECT_EQ(p.hDeviceWindow, kWindow);
        EXPECT_EQ(p.Windowed, FALSE);
        EXPECT_EQ(p.FullScreen_PresentationInterval, UINT(D3DPRESENT_INTERVAL_ONE));
        EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
        EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
        EXPECT_EQ(p.BackBufferCount, 1u);
        EXPECT_EQ(adapter.focusWindow, kWindow);
    }
}

TEST_F(D3DManagerTest, FullScreenMultisampleTestsTheChosenFormat) {
    Rig rig;
    ChosenAdapter& adapter = rig.adapter;
    D3DManager& manager = rig.manager;
    manager.windowed = 7; // anything but 1 is full screen
    manager.colorDepth = 16;
    manager.multisample = 4;
    adapter.probesPassing = 0x04;
    adapter.devCaps = 0;
    ASSERT_EQ(manager.D3DInitialize(kWindow), 0);
    EXPECT_EQ(Log(), kStart + "D3D - Fullscreen mode selected \n" + kProbeLines[2] +
                         "D3D - Using 4 multisamples.\n" + k16 +
                         "D3D - Succesfully created a fullscreen software vertex processing "
                         "device\n" +
                         kDone);
    EXPECT_EQ(adapter.multisampleFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(adapter.multisampleWindowed, FALSE);
    EXPECT_EQ(adapter.multisampleType, D3DMULTISAMPLE_4_SAMPLES);
    EXPECT_EQ(adapter.parameters.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    EXPECT_EQ(adapter.behaviour, DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING));
}

struct FailureCase {
    const char* name;
    void (*arrange)(ChosenAdapter&, D3DManager&);
    std::string log; // after the first line
    bool direct3DKept;
};

TEST_F(D3DManagerTest, EachFailureLogsOneLineAndReturnsOne) {
    const FailureCase cases[] = {
        {"no Direct3D object", [](ChosenAdapter&, D3DManager&) { g_adapter = nullptr; },
         "D3D - Failed to create a Direct3D 8 object\n", false},
        {"no capabilities",
         [](ChosenAdapter& a, D3DManager&) { a.capsResult = D3DERR_INVALIDCALL; },
         "D3D - Unable to read in Device Capabilities\n", true},
        {"no display mode",
         [](ChosenAdapter& a, D3DManager&) { a.modeResult = D3DERR_NOTAVAILABLE; },
         "D3D - Max Number of Simultaneous textures is 8\n" + kHardware +
             "D3D - Windowed mode selected \nD3D - Failed to get the display adapter mode \n",
         true},
        {"windowed hardware device refused",
         [](ChosenAdapter& a, D3DManager&) { a.createFails = true; },
         "D3D - Max Number of Simultaneous textures is 8\n" + kHardware +
             "D3D - Windowed mode selected \n"
             "D3D - Failed to use windowed hardware vertex processing\n",
         true},
        {"windowed software device refused",
         [](ChosenAdapter& a, D3DManager&) {
             a.createFails = true;
             a.devCaps = 0;
         },
         "D3D - Max Number of Simultaneous textures is 8\n"
         "D3D - Windowed mode selected \n"
         "D3D - Failed to use windowed software vertex processing\n",
         true},
        {"no full-screen format",
         [](ChosenAdapter&, D3DManager& m) {
             m.windowed = 0;
             m.colorDepth = 32;
         },
         "D3D - Max Number of Simultaneous textures is 8\n" + kHardware +
             "D3D - Fullscreen mode selected \n"
             "D3D - Unable to find a supported backbuffer format \n",
         true},
        {"full-screen software device refused",
         [](ChosenAdapter& a, D3DManager& m) {
             m.windowed = 0;
             m.colorDepth = 32;
             a.probesPassing = 0x02;
             a.devCaps = 0;
             a.createFails = true;
         },
         "D3D - Max Number of Simultaneous textures is 8\n"
         "D3D - Fullscreen mode selected \n"
         "D3D - D3DFMT_X8R8G8B8 supported \n" +
             k32 + "D3D - Failed to create a fullscreen software vertex processing device\n",
         true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestartLog();
        Rig rig;
        ChosenAdapter& adapter = rig.adapter;
        D3DManager& manager = rig.manager;
        c.arrange(adapter, manager);
        EXPECT_EQ(manager.D3DInitialize(kWindow), 1);
        EXPECT_EQ(Log(), "D3D - D3DInitialize() called\n" + c.log);
        EXPECT_EQ(manager.device, nullptr);
        // Nothing is released on failure; shutdown does that.
        EXPECT_EQ(manager.direct3D, c.direct3DKept ? &adapter : nullptr);
        EXPECT_EQ(adapter.releases, 0);
        manager.D3DShutdown();
        EXPECT_EQ(adapter.releases, c.direct3DKept ? 1 : 0);
        EXPECT_EQ(adapter.device.releases, 0);
        EXPECT_EQ(manager.direct3D, nullptr);
    }
}

TEST_F(D3DManagerTest, DefaultStateIsSetInOrder) {
    Rig rig;
    ChosenAdapter& adapter = rig.adapter;
    D3DManager& manager = rig.manager;
    manager.multisample = 2;
    ASSERT_EQ(manager.D3DInitialize(kWindow), 0);
    const std::vector<std::string> expected = {
        "RS 26=1",    // dither
        "RS 7=1",     // depth test
        "TSS 0 16=2", // magnification, minification and mip filters linear
        "TSS 0 17=2",
        "TSS 0 18=2",
        "RS 161=1", // multisample anti-aliasing
        "Light 0",
        "Light 1",
        "LightEnable 0 1",
        "LightEnable 1 1",
        "RS 137=1",          // lighting
        "RS 29=1",           // specular
        "RS 139=4294967295", // white ambient
    };
    EXPECT_EQ(adapter.device.calls, expected);

    ASSERT_EQ(adapter.device.lights.size(), 2u);
    const D3DLIGHT8& l0 = adapter.device.lights[0];
    EXPECT_EQ(l0.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(l0.Diffuse.r, 0.2f);
    EXPECT_FLOAT_EQ(l0.Diffuse.g, 0.2f);
    EXPECT_FLOAT_EQ(l0.Diffuse.b, 0.8f);
    EXPECT_EQ(l0.Diffuse.a, 0.0f);
    EXPECT_EQ(l0.Specular.r, 1.0f);
    EXPECT_EQ(l0.Specular.a, 0.0f);
    EXPECT_EQ(l0.Position.y, 1000.0f);
    EXPECT_EQ(l0.Direction.x, 1.0f);
    EXPECT_EQ(l0.Direction.y, -1.0f);
    EXPECT_EQ(l0.Direction.z, -1.0f);
    EXPECT_EQ(l0.Range, 0.0f);
    EXPECT_EQ(l0.Attenuation0, 0.0f);
    const D3DLIGHT8& l1 = adapter.device.lights[1];
    EXPECT_EQ(l1.Type, D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(l1.Diffuse.g, 0.6f);
    EXPECT_FLOAT_EQ(l1.Diffuse.b, 0.25f);
    EXPECT_FLOAT_EQ(l1.Specular.g, 0.5f);
    EXPECT_FLOAT_EQ(l1.Specular.b, 0.25f);
    EXPECT_EQ(l1.Position.x, 0.0f);
    EXPECT_EQ(l1.Position.y, 2.0f);
    EXPECT_EQ(l1.Direction.z, 0.0f);
    EXPECT_EQ(l1.Range, 2.5f);
    EXPECT_EQ(l1.Attenuation0, 1.0f);
    EXPECT_EQ(l1.Attenuation1, 0.0f);
    EXPECT_EQ(l1.Falloff, 0.0f);
    EXPECT_EQ(l1.Theta, 0.0f);
}

TEST_F(D3DManagerTest, ShutdownReleasesTheDeviceThenTheObjectAndMayRepeat) {
    Rig rig;
    ChosenAdapter& adapter = rig.adapter;
    D3DManager& manager = rig.manager;
    ASSERT_EQ(manager.D3DInitialize(kWindow), 0);
    manager.D3DShutdown();
    manager.D3DShutdown();
    EXPECT_EQ(adapter.releaseOrder, (std::vector<std::string>{"device", "direct3D"}));
    EXPECT_EQ(manager.device, nullptr);
    EXPECT_EQ(manager.direct3D, nullptr);
    const std::string log = Log();
    EXPECT_EQ(log.substr(log.size() - 44), "D3D Shutdown called. \nD3D Shutdown called. \n");

    D3DManager never;
    never.D3DShutdown();
    EXPECT_EQ(never.direct3D, nullptr);
}

} // namespace
