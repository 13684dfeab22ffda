// The model loader on arbitrary file text, on the null device (Direct3D's rules, no display).
// Beside the model lies one real image, "tex.bmp", so materials that name it go through the
// texture loader too. Whatever the file holds, the load returns 0 or 1, a loaded model draws,
// its release gives every device object back, and the same text ending at a page boundary loads
// alike.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "d3d8_null/null_direct3d.h"
#include "model/model.h"
#include "scratch.h"

namespace {

std::string startDirectory;

// A 2x2 image in 24-bit BMP form, rows bottom first, each padded to four bytes.
void WriteTextureBeside() {
    const uint8_t bmp[] = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,               // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, // info
                                                                      // header
        16, 0, 0, 0, 0x13, 0x0b, 0, 0, 0x13, 0x0b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255,
        0, 0, 0,                        // red, green, pad
        255, 0, 0, 255, 255, 255, 0, 0, // blue, white, pad
    };
    fuzz::WriteScratch("tex.bmp", bmp, sizeof bmp);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer))
        std::abort();
    startDirectory = buffer;
    WriteTextureBeside();
    return 0;
}

namespace {

// Loads one file and releases the model; the load's result.
int LoadAndRelease(const std::string& path) {
    IDirect3DDevice8* device = platform::d3d8_null::CreateNullDevice(64, 64);
    if (!device)
        std::abort();
    int result;
    {
        Model model;
        result = model.Load(device, path.c_str(), 1.0f);
        if (result != 0 && result != 1) {
            std::fprintf(stderr, "Model::Load returned %d\n", result);
            std::abort();
        }
        if (result == 1) {
            for (int i = 0; i < model.meshCount; ++i) {
                if (!model.meshes[i].vertexBuffer) {
                    std::fprintf(stderr, "loaded mesh %d has no vertex buffer\n", i);
                    std::abort();
                }
            }
            model.Render(device);
        }
        model.Release();
    }
    // Every buffer and texture holds a reference on the device.
    if (const ULONG left = device->Release()) {
        std::fprintf(stderr, "%lu device objects outlive Model::Release\n",
                     static_cast<unsigned long>(left));
        std::abort();
    }
    // A failed load leaves the current directory at the model's; later loads must not depend
    // on that.
    if (chdir(startDirectory.c_str()) != 0)
        std::abort();
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int result = LoadAndRelease(fuzz::WriteScratch("model.txt", data, size));

    // The same text again, ending exactly at a page boundary: the loader maps the file, so a
    // read past its end faults here instead of landing unseen in the rest of the page. The
    // header's leading blank takes any whitespace, so the blanks put in front change nothing.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t pad = (page - size % page) % page;
    if (pad != 0) {
        std::string padded(pad, ' ');
        padded.append(reinterpret_cast<const char*>(data), size);
        const int again = LoadAndRelease(fuzz::WriteScratch(
            "model.txt", reinterpret_cast<const uint8_t*>(padded.data()), padded.size()));
        if (again != result) {
            std::fprintf(stderr, "leading blanks changed the result from %d to %d\n", result,
                         again);
            std::abort();
        }
    }
    return 0;
}
