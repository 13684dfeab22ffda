// Prints the interface identifiers QueryInterface answers, one a line, as the headers it is
// built against declare them: our own on Linux, the toolchain's on Windows. The wine test
// compares the two builds' output.
#include <windows.h>
#include <d3d8.h>

#include <cstdio>

namespace {

void Print(const char* name, const GUID& id) {
    std::printf("%s %08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X\n", name,
                static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
}

} // namespace

int main() {
    Print("IUnknown", IID_IUnknown);
    Print("IDirect3D8", IID_IDirect3D8);
    Print("IDirect3DDevice8", IID_IDirect3DDevice8);
    Print("IDirect3DResource8", IID_IDirect3DResource8);
    Print("IDirect3DBaseTexture8", IID_IDirect3DBaseTexture8);
    Print("IDirect3DTexture8", IID_IDirect3DTexture8);
    Print("IDirect3DSurface8", IID_IDirect3DSurface8);
    Print("IDirect3DVertexBuffer8", IID_IDirect3DVertexBuffer8);
    Print("IDirect3DIndexBuffer8", IID_IDirect3DIndexBuffer8);
    return 0;
}
