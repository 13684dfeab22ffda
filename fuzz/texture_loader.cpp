// The texture loader on arbitrary file contents, through the whole path a model's texture
// takes: format sniffing, decoding, size and format choice, colour key and the mip chain, on the
// null device (Direct3D's rules, no display). The first byte picks the call's options (the
// callers' colour keys, filters and mip-level counts); the rest is the file. Whatever the file,
// the load succeeds with a texture or fails without one, and releasing it gives every device
// object back.
#include <cstdio>
#include <cstdlib>

#include <d3dx8.h>

#include "d3d8_null/null_direct3d.h"
#include "scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t options = data[0];
    const std::string path = fuzz::WriteScratch("texture", data + 1, size - 1);
    IDirect3DDevice8* device = platform::d3d8_null::CreateNullDevice(64, 64);
    if (!device)
        std::abort();
    const D3DCOLOR colorKey = (options & 1) ? 0xFF000000u : 0;
    const UINT mipLevels = (options & 2) ? 0 : D3DX_DEFAULT;
    const DWORD filter = (options & 4) ? D3DX_FILTER_LINEAR : D3DX_DEFAULT;
    IDirect3DTexture8* texture = nullptr;
    const HRESULT result = D3DXCreateTextureFromFileExA(
        device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, mipLevels, 0, D3DFMT_UNKNOWN,
        D3DPOOL_MANAGED, filter, filter, colorKey, nullptr, nullptr, &texture);
    if ((result >= 0) != (texture != nullptr)) {
        std::fprintf(stderr, "result 0x%08x with texture %p\n", unsigned(result),
                     static_cast<void*>(texture));
        std::abort();
    }
    if (texture) {
        D3DSURFACE_DESC desc;
        if (texture->GetLevelCount() == 0 || texture->GetLevelDesc(0, &desc) < 0 ||
            desc.Width == 0 || desc.Height == 0) {
            std::fputs("a loaded texture without a usable top level\n", stderr);
            std::abort();
        }
        texture->Release();
    }
    // A texture holds a reference on the device.
    if (const ULONG left = device->Release()) {
        std::fprintf(stderr, "%lu device objects outlive the texture\n",
                     static_cast<unsigned long>(left));
        std::abort();
    }
    return 0;
}
