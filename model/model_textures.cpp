// The texture loader of the running program, apart from the reading so that the reading links
// without the image loaders.
#include <d3dx8tex.h>

#include "model/model_reader.h"

namespace {

class D3DXModelTextureLoader : public ModelTextureLoader {
  public:
    HRESULT LoadTexture(IDirect3DDevice8* device, const char* path,
                        IDirect3DTexture8** texture) override {
        return D3DXCreateTextureFromFileExA(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                            0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                            D3DX_FILTER_LINEAR, 0, nullptr, nullptr, texture);
    }
};

} // namespace

ModelTextureLoader& DefaultModelTextureLoader() {
    static D3DXModelTextureLoader loader;
    return loader;
}
