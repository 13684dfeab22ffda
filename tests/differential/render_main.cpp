// The scene program: draws seeded scenes on a windowed Direct3D 8 device and writes what each
// gave. Written against the Direct3D 8 API alone; built for Linux over the platform layer and
// for Windows with mingw-w64, where it takes d3d8.dll's Direct3DCreate8 at run time.
//
//   qv_diff_render [--fresh-devices] FIRST_SEED COUNT OUTPUT_FILE
//   qv_diff_render [--fresh-devices] --seeds OUTPUT_FILE SEED...
//   qv_diff_render [--fresh-devices] --resolved OUTPUT_FILE SEED...
//   qv_diff_render [--fresh-devices] --variants OUTPUT_FILE SEED...
//
// COUNT random scenes from FIRST_SEED on, then every directed scene; or each SEED's scene, in
// the order given (to find which earlier scenes change a later one's drawing); or each SEED's
// scene with its adjudicated cases resolved (see ResolvedScene); or each SEED's scene with every
// variant of it (see VariantScene).
#include "adjudicated.h"
#include "results.h"
#include "scene.h"
#include "scene_draw.h"

#include "../support/present_parameters.h"

#include <windows.h>
#include <d3d8.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

IDirect3D8* CreateDirect3D() {
#ifdef _WIN32
    HMODULE library = LoadLibraryA("d3d8.dll");
    if (!library) {
        std::fprintf(stderr, "qv_diff_render: cannot load d3d8.dll\n");
        return nullptr;
    }
    typedef IDirect3D8*(WINAPI * CreateFunction)(UINT);
    CreateFunction create = reinterpret_cast<CreateFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "Direct3DCreate8")));
    if (!create) {
        std::fprintf(stderr, "qv_diff_render: d3d8.dll has no Direct3DCreate8\n");
        return nullptr;
    }
    return create(D3D_SDK_VERSION);
#else
    return Direct3DCreate8(D3D_SDK_VERSION);
#endif
}

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

D3DPRESENT_PARAMETERS PresentParameters(HWND window) {
    return testsupport::WindowedPresent(differential::kWidth, differential::kHeight)
        .Window(window)
        .Depth(D3DFMT_D24S8)
        .Flags(D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
}

// A new device with every state the scenes set moved off its value and back, so that a device
// that skips setting a state to the value it already records still applies it once.
IDirect3DDevice8* CreateDevice(IDirect3D8* direct3D, HWND window) {
    D3DPRESENT_PARAMETERS parameters = PresentParameters(window);
    IDirect3DDevice8* device = nullptr;
    HRESULT hr = direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                        D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device);
    if (FAILED(hr)) {
        std::fprintf(stderr, "qv_diff_render: CreateDevice failed (0x%08lx)\n",
                     static_cast<unsigned long>(hr));
        return nullptr;
    }
    for (int i = 0; i < differential::kSceneRenderStateCount; ++i) {
        const D3DRENDERSTATETYPE state = differential::kSceneRenderStates[i];
        DWORD value = 0;
        device->GetRenderState(state, &value);
        device->SetRenderState(state, value + 1);
        device->SetRenderState(state, value);
    }
    for (DWORD stage = 0; stage < static_cast<DWORD>(differential::kStages); ++stage)
        for (int i = 0; i < differential::kSceneStageStateCount; ++i) {
            const D3DTEXTURESTAGESTATETYPE type = differential::kSceneStageStates[i];
            DWORD value = 0;
            device->GetTextureStageState(stage, type, &value);
            device->SetTextureStageState(stage, type, value + 1);
            device->SetTextureStageState(stage, type, value);
        }
    return device;
}

// Prints what the device offers.
void ReportCaps(IDirect3DDevice8* device) {
    D3DCAPS8 caps = {};
    device->GetDeviceCaps(&caps);
    std::fprintf(stderr,
                 "qv_diff_render: stages %lu, textures %lu, lights %lu, texture ops 0x%08lx, "
                 "raster 0x%08lx\n",
                 static_cast<unsigned long>(caps.MaxTextureBlendStages),
                 static_cast<unsigned long>(caps.MaxSimultaneousTextures),
                 static_cast<unsigned long>(caps.MaxActiveLights),
                 static_cast<unsigned long>(caps.TextureOpCaps),
                 static_cast<unsigned long>(caps.RasterCaps));
}

} // namespace

int main(int argc, char** argv) {
    bool freshDevices = false;
    if (argc > 1 && std::strcmp(argv[1], "--fresh-devices") == 0) {
        freshDevices = true;
        --argc;
        ++argv;
    }
    // Each scene is drawn twice in a row (the comparer holds the second drawings against each
    // other and each side's first against its second); a resolved form once. Variants are each
    // followed by their resolved form where an adjudicated case applies to them.
    std::vector<std::vector<uint64_t>> groups;
    const char* output = nullptr;
    if (argc >= 4 && std::strcmp(argv[1], "--variants") == 0) {
        output = argv[2];
        for (int i = 3; i < argc; ++i)
            for (int variant = 0; variant <= 2 * differential::kFeatures; ++variant) {
                const uint64_t seed = std::strtoull(argv[i], nullptr, 10) |
                                      static_cast<uint64_t>(variant) << differential::kVariantShift;
                groups.push_back({seed, seed | differential::kRepeatBit});
                if (differential::FindAdjudicatedCase(differential::GenerateScene(seed)))
                    groups.push_back({seed | differential::kResolvedBit});
            }
    } else if (argc >= 3 && std::strcmp(argv[1], "--seeds") == 0) {
        output = argv[2];
        for (int i = 3; i < argc; ++i) {
            const uint64_t seed = std::strtoull(argv[i], nullptr, 10);
            groups.push_back({seed, seed | differential::kRepeatBit});
        }
    } else if (argc >= 3 && std::strcmp(argv[1], "--resolved") == 0) {
        output = argv[2];
        for (int i = 3; i < argc; ++i)
            groups.push_back({std::strtoull(argv[i], nullptr, 10) | differential::kResolvedBit});
    } else if (argc == 4) {
        const uint64_t first = std::strtoull(argv[1], nullptr, 10);
        const uint64_t count = std::strtoull(argv[2], nullptr, 10);
        for (uint64_t i = 0; i < count; ++i)
            groups.push_back({first + i, (first + i) | differential::kRepeatBit});
        for (int i = 0; i < differential::DirectedSceneCount(); ++i) {
            const uint64_t seed = differential::kDirectedSeedBase + i;
            groups.push_back({seed, seed | differential::kRepeatBit});
        }
        output = argv[3];
    } else {
        std::fprintf(stderr,
                     "usage: qv_diff_render [--fresh-devices] FIRST_SEED COUNT OUTPUT_FILE\n"
                     "       qv_diff_render [--fresh-devices] --seeds OUTPUT_FILE SEED...\n"
                     "       qv_diff_render [--fresh-devices] --resolved OUTPUT_FILE SEED...\n"
                     "       qv_diff_render [--fresh-devices] --variants OUTPUT_FILE SEED...\n");
        return 2;
    }

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "QuorvaneDifferential";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "QuorvaneDifferential", "differential", WS_POPUP, 0, 0,
                                  differential::kWidth, differential::kHeight, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!window) {
        std::fprintf(stderr, "qv_diff_render: no window (is there a display?)\n");
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    IDirect3D8* direct3D = CreateDirect3D();
    if (!direct3D) {
        std::fprintf(stderr, "qv_diff_render: Direct3DCreate8 failed\n");
        return 1;
    }

    // Every group starts from every state at its default: the device's own defaults applied
    // again through a state block, or with --fresh-devices a new device, so that nothing an
    // earlier scene set reaches it.
    size_t drawings = 0;
    for (const std::vector<uint64_t>& group : groups)
        drawings += group.size();
    std::FILE* out = std::fopen(output, "wb");
    if (!out || !differential::WriteHeader(out, static_cast<uint32_t>(drawings))) {
        std::fprintf(stderr, "qv_diff_render: cannot write %s\n", output);
        return 1;
    }
    IDirect3DDevice8* device = nullptr;
    DWORD defaults = 0;
    bool reported = false;
    differential::SceneResult result;
    for (const std::vector<uint64_t>& group : groups) {
        if (device && freshDevices) {
            device->DeleteStateBlock(defaults);
            device->Release();
            device = nullptr;
        }
        if (!device) {
            device = CreateDevice(direct3D, window);
            if (!device || FAILED(device->CreateStateBlock(D3DSBT_ALL, &defaults))) {
                std::fprintf(stderr, "qv_diff_render: no device or no state block\n");
                return 1;
            }
            if (!reported)
                ReportCaps(device);
            reported = true;
        } else {
            device->ApplyStateBlock(defaults);
        }
        for (uint64_t seed : group) {
            differential::DrawScene(device, differential::GenerateScene(seed), result);
            if (!differential::WriteScene(out, seed, result)) {
                std::fprintf(stderr, "qv_diff_render: cannot write %s\n", output);
                return 1;
            }
        }
        PumpMessages();
    }
    if (device) {
        device->DeleteStateBlock(defaults);
        device->Release();
    }
    std::fclose(out);
    direct3D->Release();
    DestroyWindow(window);
    return 0;
}
