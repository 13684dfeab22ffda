// An adapter whose answers a test chooses, and a device that writes down the state calls made
// on it, for the device set-up tests.
#pragma once

#include "support/null_forwarding_device.h"

#include <cstdio>
#include <string>
#include <vector>

namespace d3d_manager_test {

// Turns each state call into a short text, so a test can compare the whole set-up sequence as a
// list of strings. Light contents do not fit in that form and are kept separately.
class StateRecordingDevice : public testsupport::NullForwardingDevice {
  public:
    std::vector<std::string> calls;
    int releases = 0;
    // May stay null, in which case releases are counted but their order is not noted.
    std::vector<std::string>* order = nullptr; // shared with the adapter: who was released when

    // The format must use unsigned conversions and at most three of them; spare arguments are
    // ignored. Text beyond 95 characters is cut off, not written past the buffer.
    void Note(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
        char text[96];
        std::snprintf(text, sizeof text, format, a, b, c);
        calls.push_back(text);
    }

    // The device manager holds the one reference; its release is what the tests watch.
    ULONG AddRef() override { return 2; }
    // Reports 0 as if the last reference had gone, but frees nothing, because the device is a
    // member of the adapter below.
    ULONG Release() override {
        ++releases;
        if (order)
            order->push_back("device");
        return 0;
    }

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        // State 137 set to 1 is noted as "RS 137=1". The numbers are the raw enum values, so
        // expectations must be written in the same form.
        Note("RS %u=%u", state, value);
        return D3D_OK;
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
        Note("TSS %u %u=%u", stage, type, value);
        return D3D_OK;
    }
    // Holds one copy per SetLight() call in call order, so a position in this list is not
    // necessarily the light's index.
    std::vector<D3DLIGHT8> lights;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override {
        Note("Light %u", index);
        lights.push_back(*light);
        return D3D_OK;
    }
    HRESULT LightEnable(DWORD index, BOOL enable) override {
        Note("LightEnable %u %u", index, enable);
        return D3D_OK;
    }

  protected:
    // Nothing else is expected of device set-up; every other call is written down as such.
    void Forwarding(const char*) override { calls.push_back("other"); }
};

// Which of the five full-screen probes pass, as bits 0 to 4 for probes 1 to 5.
class ChosenAdapter : public IDirect3D8 {
  public:
    // Answers.
    HRESULT capsResult = D3D_OK;
    DWORD devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    DWORD maxSimultaneousTextures = 8;
    HRESULT modeResult = D3D_OK;
    D3DFORMAT modeFormat = D3DFMT_X8R8G8B8;
    // A value of 4 has only bit 2 set, so only the third probe, D3DFMT_R5G6B5, passes. The default
    // of 0 refuses them all.
    unsigned probesPassing = 0;
    bool multisampleAccepted = true;
    bool createFails = false; // a device of format D3DFMT_UNKNOWN always fails

    // What was asked.
    UINT sdkVersion = 0;
    int probeCalls = 0;
    std::vector<std::string> probes; // "display/backbuffer/windowed"
    int multisampleCalls = 0;
    D3DFORMAT multisampleFormat = D3DFMT_UNKNOWN;
    // Starts at -1, neither TRUE nor FALSE, so a test can tell that the question was not asked.
    BOOL multisampleWindowed = -1;
    D3DMULTISAMPLE_TYPE multisampleType = D3DMULTISAMPLE_NONE;
    int createCalls = 0;
    HWND focusWindow = nullptr;
    DWORD behaviour = 0;
    D3DPRESENT_PARAMETERS parameters = {};
    int releases = 0;
    // Both objects write here, "device" and "direct3D", so a test can check that the device is
    // released before the interface that created it.
    std::vector<std::string> releaseOrder;

    StateRecordingDevice device;

    // The device gets a pointer to this adapter's own list, so a copied adapter would have a
    // device that still writes to the original's list.
    ChosenAdapter() { device.order = &releaseOrder; }

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override {
        ++releases;
        releaseOrder.push_back("direct3D");
        return 0;
    }
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        if (adapter != D3DADAPTER_DEFAULT)
            return D3DERR_INVALIDCALL;
        *mode = {1024, 768, 60, modeFormat};
        // The mode is filled in even when the chosen result is a failure, so code that ignores the
        // result still sees plausible numbers.
        return modeResult;
    }
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT back,
                            BOOL windowed) override {
        // Counted and noted before the arguments are checked, so a question that is refused as
        // invalid appears too.
        ++probeCalls;
        probes.push_back(std::to_string(display) + "/" + std::to_string(back) + "/" +
                         std::to_string(windowed));
        // The order fixes which bit of probesPassing answers which format.
        static const D3DFORMAT kDisplays[5] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                                               D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5};
        if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL)
            return D3DERR_INVALIDCALL;
        // Only the display format decides the answer; the back buffer format and the windowed flag
        // are merely noted.
        for (int i = 0; i < 5; ++i)
            if (display == kDisplays[i])
                return (probesPassing >> i) & 1 ? D3D_OK : D3DERR_NOTAVAILABLE;
        return D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT format, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE type) override {
        // The fields below keep the latest question only, while the count covers them all.
        ++multisampleCalls;
        multisampleFormat = format;
        multisampleWindowed = windowed;
        multisampleType = type;
        return multisampleAccepted ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override {
        if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL)
            return D3DERR_INVALIDCALL;
        *caps = {};
        // Everything but these two fields is zero, so code that consults another capability finds
        // it absent.
        caps->DevCaps = devCaps;
        caps->MaxSimultaneousTextures = maxSimultaneousTextures;
        return capsResult;
    }
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND window, DWORD flags,
                         D3DPRESENT_PARAMETERS* presentation, IDirect3DDevice8** out) override {
        ++createCalls;
        focusWindow = window;
        behaviour = flags;
        // A copy of the parameters as they stood at the call. It is taken before the failure
        // check, so a refused creation can be inspected as well; the output pointer is then left
        // alone.
        parameters = *presentation;
        if (createFails || presentation->BackBufferFormat == D3DFMT_UNKNOWN)
            return D3DERR_NOTAVAILABLE;
        *out = &device;
        return D3D_OK;
    }
};

} // namespace d3d_manager_test
