// Running the staged quorvane-convert and quorvane-check from a test, and drawing what the
// converter wrote with the program's loader on a real device, through a camera of the test's
// choosing, with the device's default culling so that a wrongly wound triangle disappears.
#pragma once

#include <d3dx8.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "model/model.h"
#include "support/test_device.h"

namespace converttest {

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// `shell` comes first in the shell's command line (a ulimit, say).
inline ToolRun RunTool(const std::string& tool, const std::string& arguments,
                       const std::string& shell = "") {
    ToolRun run;
    const std::string command =
        shell + std::string(QUORVANE_RUN_DIR) + "/" + tool + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::string Q(const std::string& path) {
    return "'" + path + "'";
}

inline std::string ReadText(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

// A 64 by 64 device that draws a model unlit, as the title screen does.
class Viewer {
  public:
    bool Open() {
        if (!d.Create(64, 64))
            return false;
        IDirect3DDevice8* device = d.device();
        D3DXMATRIX projection;
        D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 0.05f, 1000.0f);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        return true;
    }
    std::string error() const { return d.error(); }

    // Loads the model with the program's loader and draws it seen from `eye` towards `at`.
    // The load's result is returned; the log must stay empty.
    int Draw(const std::string& path, D3DXVECTOR3 eye, D3DXVECTOR3 at) {
        IDirect3DDevice8* device = d.device();
        Model model;
        const int loaded = model.Load(device, path.c_str(), 1.0f);
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        device->SetTransform(D3DTS_VIEW, &view);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        if (loaded == 1)
            model.Render(device);
        device->EndScene();
        model.Release();
        return loaded;
    }
    unsigned Pixel(int x, int y) { return d.Pixel(x, y) & 0xFFFFFF; }

  private:
    testsupport::TestDevice d;
};

} // namespace converttest
